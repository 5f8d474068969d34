# Writes the project's version into a copy made by the build: the common script's VERSION line, or the version in
# a manual page's title line (.TH NAME 1 "date" "program 1.5.0" "section"). The file is rewritten only when that
# changes it, so that an unchanged copy keeps its time and what depends on it is not redone.
#   cmake -DFILE=copy -DVERSION=x.y.z -P stamp_version.cmake
file(READ "${FILE}" text)
if(FILE MATCHES "\\.js$")
    set(pattern "var VERSION = '[^']*'")
    set(replacement "var VERSION = '${VERSION}'")
else()
    set(pattern "^(\\.TH [^\n\"]*\"[^\"\n]*\" \"[^ \"\n]+ )[^\"\n]*\"")
    set(replacement "\\1${VERSION}\"")
endif()
string(REGEX MATCHALL "${pattern}" found "${text}")
list(LENGTH found count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "${FILE}: expected one version to write, found ${count}")
endif()
string(REGEX REPLACE "${pattern}" "${replacement}" stamped "${text}")
if(NOT stamped STREQUAL text)
    file(WRITE "${FILE}" "${stamped}")
endif()
