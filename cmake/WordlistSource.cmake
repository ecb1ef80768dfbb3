# Writes the words of a dice wordlist ("11111<TAB>abacus" lines) as a C++ array, so the
# generator carries its words without reading a file at run time.
#   cmake -DINPUT=list.txt -DOUTPUT=Words.cpp -P WordlistSource.cmake
file(STRINGS "${INPUT}" lines)
set(body "")
set(count 0)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[1-6]+\t" "" word "${line}")
    if(NOT word MATCHES "^[a-z-]+$")
        message(FATAL_ERROR "Unexpected line in ${INPUT}: ${line}")
    endif()
    string(APPEND body "    \"${word}\",\n")
    math(EXPR count "${count} + 1")
endforeach()
file(WRITE "${OUTPUT}.new"
"// Made from the wordlist when the build is configured; do not edit.\n"
"#include \"generator/Wordlist.h\"\n\n"
"namespace Wordlist {\n\n"
"const char *const kWords[] = {\n${body}};\n"
"const int kWordCount = ${count};\n\n"
"} // namespace Wordlist\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
