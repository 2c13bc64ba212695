# tk_program(NAME LIBS...): NAME/*.cpp without main.cpp becomes tk_NAME; main.cpp the program NAME.
function(tk_program name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(tk_${name} STATIC ${sources})
  target_link_libraries(tk_${name} PUBLIC ${ARGN})
  add_executable(${name} ${CMAKE_SOURCE_DIR}/${name}/main.cpp)
  target_link_libraries(${name} PRIVATE tk_${name})
endfunction()
