# Embeds a folder of page scripts with src/browser/EmbedScripts.cmake and
# checks the outcome. A good folder must come out as the files hold them, byte
# for byte, under the name each file gives; a folder with a script that breaks
# a rule must stop the build, naming the file.
set(embed ${SOURCE_DIR}/src/browser/EmbedScripts.cmake)

function(embed_case name expect)
  set(dir ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE 2 ${last} 2)
    math(EXPR j "${i} + 1")
    file(WRITE ${dir}/${ARGV${i}} "${ARGV${j}}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSCRIPT_DIR=${dir} -DOUTPUT=${dir}/out.h -P ${embed}
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  if(expect STREQUAL "embeds")
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${name}: the embedding failed: ${error}")
    endif()
    file(READ ${dir}/out.h header)
    foreach(i RANGE 2 ${last} 2)
      math(EXPR j "${i} + 1")
      set(want "R\"tavelune(${ARGV${j}})tavelune\"")
      string(FIND "${header}" "${want}" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "${name}: ${ARGV${i}} is not in the header as written:\n${header}")
      endif()
    endforeach()
    set(${name}_header "${header}" PARENT_SCOPE)
  elseif(result EQUAL 0)
    message(FATAL_ERROR "${name}: a script that breaks a rule was embedded")
  elseif(NOT error MATCHES "${expect}")
    message(FATAL_ERROR "${name}: the build stopped without naming ${expect}: ${error}")
  endif()
endfunction()

# What CMake would read as its own: list separators, variable references,
# escapes, brackets; and a file that does not end with a line break.
set(tricky [=[// The rule.
const s = `${a};${b}` + '@c@' + "\"" + /[,\s]\\/g.source + [[1]][0];
return s;]=])
embed_case(Embeds embeds hit_target.js "${tricky}" a.js "// A.\nreturn 1;\n")
foreach(symbol kHitTarget kA)
  if(NOT Embeds_header MATCHES "inline constexpr char ${symbol}\\[\\] = ")
    message(FATAL_ERROR "no ${symbol} in the header:\n${Embeds_header}")
  endif()
endforeach()

embed_case(NoOpeningComment "no_comment\\.js" no_comment.js "return 1; // too late\n")
embed_case(BlockCommentIsNoOpeningComment "block\\.js" block.js "/* The rule. */\nreturn 1;\n")
embed_case(NameNotLowerCaseWords "HitTarget\\.js" HitTarget.js "// The rule.\nreturn 1;\n")
embed_case(NameWithADash "hit-target\\.js" hit-target.js "// The rule.\nreturn 1;\n")
embed_case(Delimiter "closes\\.js" closes.js "// The rule.\nreturn ')tavelune\"';\n")
