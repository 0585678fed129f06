# The layers of src/, one static library each, from the bottom up. A layer links only layers
# below it, and only those it uses. Each layer's include root holds its own folder and nothing
# else (a link to src/FOLDER in the build tree), so a header of a layer above it, or of one it
# does not link, is not found: an include that points up fails to build.
#
#   velk_layers(PREFIX)   makes PREFIXbase, PREFIXconsole, ... and sets VELK_LAYER_TARGETS
#
# The program's build calls it with velk_, the fuzz build with velk_fuzz_; each then gives the
# targets its own flags.

# Each layer and the layers below it that it includes.
set(VELK_LAYERS
  "base"
  "console:base"
  "model:base"
  "store:base,model"
  "entry:base,console,model"
  "handicap:base,console,model"
  "help:console"
  "shell:base,console,entry,handicap,help,model,store"
  "commands:base,model,store"
  "platform:base,console"
  "app:base,commands")

# The include root that holds src/FOLDER alone, made once per build tree.
function(velk_layer_root folder out)
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(REMOVE ${root}/${folder})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

function(velk_layers prefix)
  set(targets)
  foreach(entry ${VELK_LAYERS})
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 folder)
    velk_layer_root(${folder} root)
    # A new file in the folder is picked up at the next build.
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    add_library(${prefix}${folder} STATIC ${sources})
    target_include_directories(${prefix}${folder} PUBLIC ${root})
    list(LENGTH parts n)
    if(n GREATER 1)
      list(GET parts 1 below)
      string(REPLACE "," ";" below "${below}")
      foreach(layer ${below})
        if(NOT TARGET ${prefix}${layer})
          message(FATAL_ERROR "velk: the layer ${folder} links ${layer}, which is not below it")
        endif()
        target_link_libraries(${prefix}${folder} PUBLIC ${prefix}${layer})
      endforeach()
    endif()
    list(APPEND targets ${prefix}${folder})
  endforeach()
  # What the layers need from outside: the terminfo library under the platform, JSON in the
  # commands' headers, the version in the command line's texts.
  target_include_directories(${prefix}platform PRIVATE ${VELK_TERM_H})
  target_link_libraries(${prefix}platform PUBLIC ${VELK_TINFO})
  target_link_libraries(${prefix}commands PUBLIC nlohmann_json::nlohmann_json)
  target_compile_definitions(${prefix}app PRIVATE VELK_VERSION="${PROJECT_VERSION}")
  set(VELK_LAYER_TARGETS ${targets} PARENT_SCOPE)
endfunction()

# The test doubles (the headless keyboard and screen, the key-script reader): in tests/support,
# for the tests and the tools, never in the program.
function(velk_test_doubles target console)
  add_library(${target} STATIC ${PROJECT_SOURCE_DIR}/tests/support/headless.cpp
                               ${PROJECT_SOURCE_DIR}/tests/support/key_script.cpp)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PUBLIC ${console})
endfunction()
