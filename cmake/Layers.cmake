# Each folder of src/ is a layer whose headers are included as "<layer>/X.h".
# They are reachable only by targets that link the layer: the layer's target
# carries an include folder of forwarding headers, one per header of the
# layer, and src/ itself is on no include path. So an include across a layer
# that a target does not link fails to compile.
function(tavelune_layer target)
  set(layer ${ARGV1})
  if(NOT layer)
    get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  # A layer's folders of its own keep their paths: "engine/start/StartModes.h".
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src/${layer}
       ${PROJECT_SOURCE_DIR}/src/${layer}/*.h)
  set(forwarded)
  foreach(name IN LISTS headers)
    set(header ${PROJECT_SOURCE_DIR}/src/${layer}/${name})
    # Written only when it changes, so a configure rebuilds nothing by itself.
    file(CONFIGURE OUTPUT ${root}/${layer}/${name} CONTENT "#include \"@header@\"\n" @ONLY)
    list(APPEND forwarded ${root}/${layer}/${name})
  endforeach()
  # A header that was removed or renamed must not stay reachable.
  file(GLOB_RECURSE written ${root}/${layer}/*.h)
  foreach(stale IN LISTS written)
    if(NOT stale IN_LIST forwarded)
      file(REMOVE ${stale})
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
