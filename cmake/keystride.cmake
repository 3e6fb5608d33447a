# One static library per room: the sources of one folder, linked to the rooms it may include
# (the edges table of docs/ARCHITECTURE.md, which the layering test holds the includes to).
#   keystride_room(NAME FOLDER [PUBLIC libs...] [PRIVATE libs...])
function(keystride_room name folder)
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
  else()
    add_library(${name} INTERFACE)  # headers only
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 room "" "" "PUBLIC;PRIVATE")
  if(sources)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${room_PUBLIC} PRIVATE keystride_warnings ${room_PRIVATE})
  else()
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${room_PUBLIC})
  endif()
endfunction()

# The .cpp files of the given folders.
function(keystride_glob out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
