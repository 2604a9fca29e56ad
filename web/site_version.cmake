# Writes the page's service worker (sw.js) into the site folder SITE from TEMPLATE: the list of FILES it
# keeps for use with no network, and a digest of their contents, so that sw.js changes whenever one does.
#   cmake -DSITE=DIR -DTEMPLATE=web/sw.js -DFILES=a,b,... -P web/site_version.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(_all "")
set(_list "")
foreach(f ${FILES})
  file(SHA256 "${SITE}/${f}" _sum)
  string(APPEND _all "${f} ${_sum}\n")
  if(_list)
    string(APPEND _list ", ")
  endif()
  string(APPEND _list "'${f}'")
endforeach()
string(SHA256 TORVANE_SITE_VERSION "${_all}")
string(SUBSTRING "${TORVANE_SITE_VERSION}" 0 16 TORVANE_SITE_VERSION)
set(TORVANE_SITE_FILES "${_list}")
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
