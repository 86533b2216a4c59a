# flowtally_layer(<target> <folder>): <target> is the layer of <folder>. It
# exports that folder's headers, and only those, as "<folder>/Name.h", through
# a folder of the build tree that holds nothing but a link to the source
# folder: whoever does not link the layer cannot include its headers. Its
# sources compile with the project's warnings.
function(flowtally_layer target folder)
  # A room of a folder ("capture/rules") has a root of its own, apart from
  # the folder's.
  string(REPLACE "/" "-" room ${folder})
  set(root ${PROJECT_BINARY_DIR}/layers/${room})
  if(NOT IS_SYMLINK ${root}/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PRIVATE flowtally_warnings)
  endif()
endfunction()
