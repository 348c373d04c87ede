# Which site the program talks to, decided by one setting:
#   TAVELUNE_SITE_HOST empty (the default)  the rehearsal build, aimed at the
#                                          local practice site on 127.0.0.1
#   TAVELUNE_SITE_HOST=<brokerage host>     the real build: certificates are
#                                          checked and Chrome gets only the
#                                          product's own argument
# Everything that weakens the browser for the practice site's sake is keyed to
# the rehearsal build here and, at run time, to a loopback address as well.
#
# Sets TAVELUNE_PRACTICE (0 or 1) and TAVELUNE_EFFECTIVE_SITE_HOST. Stops the
# configure on a contradictory or malformed setting.

set(TAVELUNE_SITE_HOST "" CACHE STRING
    "Host of the brokerage's web-trading site; empty builds the rehearsal against the practice site")
set(TAVELUNE_PRACTICE_PORT "48443" CACHE STRING
    "Port of the practice site the rehearsal build talks to")

function(tavelune_site_error text)
  message(FATAL_ERROR "Tavelune site setting: ${text}")
endfunction()

set(_site_host "${TAVELUNE_SITE_HOST}")
string(TOLOWER "${_site_host}" _site_host_lower)

# TAVELUNE_PRACTICE is derived from the host. An explicit value is accepted only
# when it agrees, so that no combination of settings means two things at once.
if(DEFINED CACHE{TAVELUNE_PRACTICE})
  set(_practice_asked "$CACHE{TAVELUNE_PRACTICE}")
  unset(TAVELUNE_PRACTICE CACHE)
  if(_practice_asked AND NOT _site_host STREQUAL "")
    tavelune_site_error(
      "TAVELUNE_PRACTICE=ON asks for the rehearsal build, but TAVELUNE_SITE_HOST=${_site_host} "
      "names a real host. A rehearsal build must never reach a real site. Drop TAVELUNE_PRACTICE "
      "for the real build, or clear TAVELUNE_SITE_HOST for the rehearsal.")
  elseif(NOT _practice_asked AND _site_host STREQUAL "")
    tavelune_site_error(
      "TAVELUNE_PRACTICE=OFF asks for the real build, but TAVELUNE_SITE_HOST is empty. "
      "Set -DTAVELUNE_SITE_HOST=<brokerage host>.")
  endif()
endif()

if(_site_host STREQUAL "")
  if(NOT TAVELUNE_PRACTICE_PORT MATCHES "^[1-9][0-9]*$" OR TAVELUNE_PRACTICE_PORT GREATER 65535)
    tavelune_site_error("TAVELUNE_PRACTICE_PORT=${TAVELUNE_PRACTICE_PORT} is not a port number.")
  endif()
  set(TAVELUNE_PRACTICE 1)
  set(TAVELUNE_EFFECTIVE_SITE_HOST "127.0.0.1:${TAVELUNE_PRACTICE_PORT}")
else()
  if(_site_host MATCHES "://|/")
    tavelune_site_error(
      "TAVELUNE_SITE_HOST=${_site_host} must be a host name alone, without scheme or path "
      "(the program always uses https).")
  endif()
  if(NOT _site_host MATCHES "^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)+$")
    tavelune_site_error(
      "TAVELUNE_SITE_HOST=${_site_host} is not a fully qualified host name.")
  endif()
  if(_site_host_lower MATCHES "^localhost$|\\.localhost$|^127\\.|^0\\.|^[0-9.]+$")
    tavelune_site_error(
      "TAVELUNE_SITE_HOST=${_site_host} is a local or numeric address, not the brokerage's host. "
      "Leave TAVELUNE_SITE_HOST empty for the rehearsal against the practice site.")
  endif()
  set(TAVELUNE_PRACTICE 0)
  set(TAVELUNE_EFFECTIVE_SITE_HOST "${_site_host}")
endif()

if(TAVELUNE_PRACTICE)
  message(STATUS "Tavelune: rehearsal build against the practice site https://${TAVELUNE_EFFECTIVE_SITE_HOST}")
else()
  message(STATUS "Tavelune: real build against https://${TAVELUNE_EFFECTIVE_SITE_HOST}, certificates checked")
endif()
