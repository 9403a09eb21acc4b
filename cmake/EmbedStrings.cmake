# Turns resources/strings.tsv (number, key, text with C escapes) into
#   StringIds.h          - one constant per key: { "IDS_NAME", number }
#   StringTableData.cpp  - the file's bytes, parsed by CLocalization at start-up
# Run as: cmake -DINPUT=... -DOUTDIR=... -P EmbedStrings.cmake
file(MAKE_DIRECTORY "${OUTDIR}")
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR bytes "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")
string(REGEX REPLACE "(('[^']*',){32})" "\\1\n" body "${body}")
file(WRITE "${OUTDIR}/StringTableData.cpp.tmp"
"// Generated from strings.tsv; do not edit.\n#include <cstddef>\n\nnamespace tarvik {\nextern const char kBuiltinStringTable[];\nextern const std::size_t kBuiltinStringTableSize;\nconst char kBuiltinStringTable[] = {\n${body}'\\0'};\nconst std::size_t kBuiltinStringTableSize = ${bytes};\n}\n")

# Keys: the first two columns of every data line. The third column may hold
# semicolons, which CMake treats as list separators, so match by regex only.
file(STRINGS "${INPUT}" lines REGEX "^[0-9]+\t[A-Za-z0-9_]+\t")
set(ids "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9]+)\t([A-Za-z0-9_]+)\t")
    string(APPEND ids "inline constexpr SStringId ${CMAKE_MATCH_2}{\"${CMAKE_MATCH_2}\", ${CMAKE_MATCH_1}};\n")
  endif()
endforeach()
file(WRITE "${OUTDIR}/StringIds.h.tmp"
"// Generated from strings.tsv; do not edit.\n#pragma once\n#include \"core/base/StringId.h\"\n\nnamespace tarvik {\n${ids}}\n")
file(COPY_FILE "${OUTDIR}/StringTableData.cpp.tmp" "${OUTDIR}/StringTableData.cpp" ONLY_IF_DIFFERENT)
file(COPY_FILE "${OUTDIR}/StringIds.h.tmp" "${OUTDIR}/StringIds.h" ONLY_IF_DIFFERENT)
