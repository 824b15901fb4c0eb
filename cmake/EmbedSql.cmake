# Writes OUTPUT, a C++ source holding every SQL file of SCHEMA_DIR (by name) as a raw
# string, so the program carries its schema without looking for files at run time.
file(GLOB _files ${SCHEMA_DIR}/*.sql)
list(SORT _files)
set(_out "// Generated from databases/schema/*.sql; do not edit.\n#include \"databases/schemafiles.h\"\n\nnamespace pelok {\n\nconst std::vector<TSchemaFile>& SchemaFiles() {\n  static const std::vector<TSchemaFile> files = {\n")
foreach(_file ${_files})
  get_filename_component(_name ${_file} NAME)
  file(READ ${_file} _text)
  string(APPEND _out "      {\"${_name}\", R\"pelok_sql(${_text})pelok_sql\"},\n")
endforeach()
string(APPEND _out "  };\n  return files;\n}\n\n}  // namespace pelok\n")
file(WRITE ${OUTPUT}.tmp "${_out}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUTPUT}.tmp ${OUTPUT})
