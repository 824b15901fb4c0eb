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

# Sets OUT to the sources that compile FILES (absolute paths inside the project): units of up
# to SIZE files, written as NAME_unitN.cpp into the current binary folder, and the files that
# ALONE (a list of paths relative to the project) names. The files themselves stay in the
# target without being compiled, so that AUTOMOC still reads them (a class declared in a .cpp
# file includes its "name.moc", which then lands in the unit).
function(pelok_unity_sources out name size alone)
  if(NOT PELOK_UNITY)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(_sources)
  set(_content "")
  set(_in_unit 0)
  set(_unit 0)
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
    string(APPEND _content "#include \"${_relative}\"\n")
    math(EXPR _in_unit "${_in_unit} + 1")
    if(_in_unit EQUAL size)
      set(_unit_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_unit${_unit}.cpp)
      file(CONFIGURE OUTPUT ${_unit_file} CONTENT "${_content}")
      list(APPEND _sources ${_unit_file})
      math(EXPR _unit "${_unit} + 1")
      set(_content "")
      set(_in_unit 0)
    endif()
  endforeach()
  if(_in_unit GREATER 0)
    set(_unit_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_unit${_unit}.cpp)
    file(CONFIGURE OUTPUT ${_unit_file} CONTENT "${_content}")
    list(APPEND _sources ${_unit_file})
  endif()
  set(${out} ${_sources} PARENT_SCOPE)
endfunction()
