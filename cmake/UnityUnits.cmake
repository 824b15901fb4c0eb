# Files of one library or test executable are compiled together in units: compiled one by
# one, each spent most of its time on the same Qt headers and template code as its
# neighbours. The units are written here rather than by CMake's unity build because they
# include their files by paths relative to the project: a clone in another folder then writes
# the same units and hits the compiler cache (CMake's units name each file by its absolute
# path). Files named in the list ALONE are compiled on their own: give a clashing helper a
# name of its own before growing such a list.
#
# PELOK_UNITY=OFF compiles every file on its own, which shows a file that only compiles
# because a neighbour in its unit included what it needs.
option(PELOK_UNITY "Compile the files of each library and test folder together in units" ON)

# Sets OUT to the sources that compile FILES (absolute paths inside the project): units of
# about SIZE files, written into the current binary folder, and the files that ALONE (a list
# of paths relative to the project) names. The files themselves stay in the target without
# being compiled, so that AUTOMOC still reads them (a class declared in a .cpp file includes
# its "name.moc", which then lands in the unit).
#
# Where a unit ends depends on the files' own names, not on their count: after at least
# 3 * SIZE / 4 files, a unit ends at a file whose name's hash picks it (one in SIZE / 4), and
# at the latest after 2 * SIZE files. A file added or removed then changes its own unit only,
# and the units before and after it still hit the compiler cache of the commit before;
# counted units would all move by one file from there to the end of the library. A unit is
# named after its first file (NAME_unit_FIRST.cpp), so that a unit added before it does not
# rename it either.
function(pelok_unity_sources out name size alone)
  if(NOT PELOK_UNITY)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  math(EXPR _least "3 * ${size} / 4")
  math(EXPR _one_in "${size} / 4")
  if(_least LESS 1)
    set(_least 1)
  endif()
  if(_one_in LESS 1)
    set(_one_in 1)
  endif()
  math(EXPR _most "2 * ${size}")
  set(_sources)
  set(_content "")
  set(_in_unit 0)
  foreach(_file ${ARGN})
    file(RELATIVE_PATH _relative ${PROJECT_SOURCE_DIR} ${_file})
    if(NOT _relative MATCHES "\\.cpp$")
      list(APPEND _sources ${_file})
      continue()
    endif()
    if(_relative IN_LIST ${alone})
      list(APPEND _sources ${_file})
      continue()
    endif()
    set_source_files_properties(${_file} PROPERTIES HEADER_FILE_ONLY ON)
    list(APPEND _sources ${_file})
    if(_in_unit EQUAL 0)
      get_filename_component(_first ${_file} NAME_WE)
    endif()
    string(APPEND _content "#include \"${_relative}\"\n")
    math(EXPR _in_unit "${_in_unit} + 1")
    string(MD5 _hash "${_relative}")
    string(SUBSTRING ${_hash} 0 6 _hash)
    math(EXPR _pick "0x${_hash} % ${_one_in}")
    if((_in_unit GREATER_EQUAL _least AND _pick EQUAL 0) OR _in_unit GREATER_EQUAL _most)
      set(_unit_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_unit_${_first}.cpp)
      file(CONFIGURE OUTPUT ${_unit_file} CONTENT "${_content}")
      list(APPEND _sources ${_unit_file})
      set(_content "")
      set(_in_unit 0)
    endif()
  endforeach()
  if(_in_unit GREATER 0)
    set(_unit_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_unit_${_first}.cpp)
    file(CONFIGURE OUTPUT ${_unit_file} CONTENT "${_content}")
    list(APPEND _sources ${_unit_file})
  endif()
  set(${out} ${_sources} PARENT_SCOPE)
endfunction()
