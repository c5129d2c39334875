# Bakes assets/ (the committed sources) into ${CMAKE_BINARY_DIR}/assets, the folder the runtime
# loads. assets/manifest.txt lists every asset (its format is described at its top); each one
# becomes its own build rule, so only what changed is baked again. The baked manifest.txt is
# written last by shambler-manifest, which checks every file the game will load.
#
# Tools run without a shell: each COMMAND is an argument list, and sound recipes are run by
# shambler-soundbake, which refuses anything but sox arguments.

set(SHAMBLER_ASSET_OUT "${CMAKE_BINARY_DIR}/assets")
set(SHAMBLER_ASSET_SRC "${CMAKE_SOURCE_DIR}/assets")
set(SHAMBLER_ASSET_WORK "${CMAKE_BINARY_DIR}/assets-work")

# --- the programs the bake needs, each named with the Debian package that has it -------------
function(shambler_require_program var program package)
  find_program(${var} ${program})
  if(NOT ${var})
    message(FATAL_ERROR "Baking the assets needs '${program}': install the Debian package "
                        "'${package}' (apt-get install ${package}, or run scripts/setup).")
  endif()
endfunction()

shambler_require_program(SHAMBLER_RSVG_CONVERT rsvg-convert librsvg2-bin)
shambler_require_program(SHAMBLER_SOX sox sox)
shambler_require_program(SHAMBLER_ABC2MIDI abc2midi abcmidi)
shambler_require_program(SHAMBLER_FLUIDSYNTH fluidsynth fluidsynth)

set(SHAMBLER_SOUNDFONT "/usr/share/sounds/sf2/FluidR3_GM.sf2" CACHE FILEPATH
    "General MIDI sound font the music is rendered with")
if(NOT EXISTS "${SHAMBLER_SOUNDFONT}")
  message(FATAL_ERROR "Baking the music needs the sound font ${SHAMBLER_SOUNDFONT}: install the "
                      "Debian package 'fluid-soundfont-gm' (or run scripts/setup).")
endif()

execute_process(COMMAND "${SHAMBLER_SOX}" -h OUTPUT_VARIABLE _sox_help ERROR_QUIET)
if(NOT _sox_help MATCHES "FILE FORMATS:[^\n]* vorbis")
  message(FATAL_ERROR "sox cannot write Ogg Vorbis: install the Debian package "
                      "'libsox-fmt-base' or 'libsox-fmt-all' (or run scripts/setup).")
endif()

# --- the bakers -------------------------------------------------------------------------------
add_library(shambler_bake STATIC tools/bake/bake.cpp)
target_include_directories(shambler_bake PUBLIC tools/bake)

add_executable(shambler-fontbake tools/bake/fontbake.cpp)
target_link_libraries(shambler-fontbake PRIVATE shambler_bake PkgConfig::SDL2)
add_executable(shambler-spritesheet tools/bake/spritesheet.cpp)
target_link_libraries(shambler-spritesheet PRIVATE shambler_bake PkgConfig::SDL2)
add_executable(shambler-manifest tools/bake/manifestbake.cpp)
target_link_libraries(shambler-manifest PRIVATE shambler_bake PkgConfig::SDL2)
add_executable(shambler-soundbake tools/bake/soundbake.cpp)
target_link_libraries(shambler-soundbake PRIVATE shambler_bake)
add_executable(shambler-musicbake tools/bake/musicbake.cpp)
target_link_libraries(shambler-musicbake PRIVATE shambler_bake)
# Reads the pictures with the runtime's own code, so the facts are the ones it would find.
add_executable(shambler-picturefacts tools/bake/picturefacts.cpp)
target_link_libraries(shambler-picturefacts PRIVATE shambler_bake shambler_platform)

# --- one rule per asset -----------------------------------------------------------------------
set(_manifest "${SHAMBLER_ASSET_SRC}/manifest.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_manifest}")
foreach(dir sprites sounds music fonts rigs)
  file(MAKE_DIRECTORY "${SHAMBLER_ASSET_OUT}/${dir}")
endforeach()
file(MAKE_DIRECTORY "${SHAMBLER_ASSET_WORK}")

set(_outputs "")
set(_plan "")
set(_names "")

macro(_asset_error msg)
  message(FATAL_ERROR "assets/manifest.txt:${_lineno}: ${msg}")
endmacro()

function(_require_source path)
  if(NOT EXISTS "${SHAMBLER_ASSET_SRC}/${path}")
    message(FATAL_ERROR "assets/manifest.txt:${_lineno}: missing source file assets/${path}")
  endif()
endfunction()

# A sprite: one rsvg-convert run per frame SVG or per sheet, then shambler-spritesheet saves
# the frames as RGBA PNGs (cutting the sheet).
function(_bake_sprite name mask xorigin yorigin)
  set(sources "")
  set(frames "")
  set(size_args "")
  foreach(word IN LISTS ARGN)
    if(word MATCHES "^frames=([0-9]+)$")
      set(frames "${CMAKE_MATCH_1}")
    elseif(word MATCHES "^zoom=([0-9.]+)$")
      list(APPEND size_args --zoom "${CMAKE_MATCH_1}")
    elseif(word MATCHES "^width=([0-9]+)$")
      list(APPEND size_args -w "${CMAKE_MATCH_1}")
    elseif(word MATCHES "^height=([0-9]+)$")
      list(APPEND size_args -h "${CMAKE_MATCH_1}")
    elseif(word MATCHES "=")
      _asset_error("unknown sprite option '${word}'")
    else()
      list(APPEND sources "${word}")
    endif()
  endforeach()
  if(NOT mask MATCHES "^(box|bbox|precise)$")
    _asset_error("sprite ${name}: mask must be box, bbox or precise, not '${mask}'")
  endif()
  foreach(o "${xorigin}" "${yorigin}")
    if(NOT o MATCHES "^-?[0-9]+(\\.[0-9]+)?%?$")
      _asset_error("sprite ${name}: origin '${o}' is neither pixels nor a percentage")
    endif()
  endforeach()
  list(LENGTH sources nsources)
  if(nsources EQUAL 0)
    _asset_error("sprite ${name} names no SVG")
  endif()
  if("${frames}" STREQUAL "")
    set(frames ${nsources})
  endif()
  if(frames LESS 1)
    _asset_error("sprite ${name}: frames must be at least 1")
  endif()

  set(out_prefix "${SHAMBLER_ASSET_OUT}/sprites/${name}_")
  set(frame_files "")
  math(EXPR last "${frames} - 1")
  foreach(i RANGE ${last})
    list(APPEND frame_files "${out_prefix}${i}.png")
  endforeach()

  list(GET sources 0 first)
  if(nsources EQUAL 1 AND first MATCHES "%d")
    set(expanded "")
    foreach(i RANGE ${last})
      string(REPLACE "%d" "${i}" src "${first}")
      list(APPEND expanded "${src}")
    endforeach()
    set(sources ${expanded})
    set(nsources ${frames})
  endif()

  if(nsources EQUAL 1 AND frames GREATER 1)
    _require_source("${first}")
    set(sheet "${SHAMBLER_ASSET_WORK}/${name}_sheet.png")
    add_custom_command(OUTPUT "${sheet}"
      COMMAND "${SHAMBLER_RSVG_CONVERT}" ${size_args} -o "${sheet}" "${SHAMBLER_ASSET_SRC}/${first}"
      DEPENDS "${SHAMBLER_ASSET_SRC}/${first}"
      COMMENT "Rasterising sprite sheet ${name}" VERBATIM)
    add_custom_command(OUTPUT ${frame_files}
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${SHAMBLER_ASSET_OUT}/sprites"
      COMMAND shambler-spritesheet "${sheet}" ${frames} "${out_prefix}"
      DEPENDS "${sheet}" shambler-spritesheet
      COMMENT "Cutting sprite ${name} into ${frames} frames" VERBATIM)
  elseif(nsources EQUAL frames)
    foreach(i RANGE ${last})
      list(GET sources ${i} src)
      _require_source("${src}")
      set(raster "${SHAMBLER_ASSET_WORK}/${name}_${i}.png")
      add_custom_command(OUTPUT "${out_prefix}${i}.png"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${SHAMBLER_ASSET_OUT}/sprites"
        COMMAND "${SHAMBLER_RSVG_CONVERT}" ${size_args} -o "${raster}" "${SHAMBLER_ASSET_SRC}/${src}"
        COMMAND shambler-spritesheet "${raster}" 1 "${out_prefix}" ${i}
        DEPENDS "${SHAMBLER_ASSET_SRC}/${src}" shambler-spritesheet
        COMMENT "Rasterising sprite ${name} frame ${i}" VERBATIM)
    endforeach()
  else()
    _asset_error("sprite ${name}: ${nsources} SVGs for ${frames} frames")
  endif()
  set(_outputs ${_outputs} ${frame_files} PARENT_SCOPE)
  set(_plan "${_plan}sprite ${name} ${frames} ${xorigin} ${yorigin} ${mask}\n" PARENT_SCOPE)
endfunction()

# A font: its settings file names the TTF (and the Debian package that has it).
function(_bake_font name kind)
  set(settings "${SHAMBLER_ASSET_SRC}/fonts/${name}.font")
  if(NOT EXISTS "${settings}")
    _asset_error("missing font settings assets/fonts/${name}.font")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${settings}")
  file(STRINGS "${settings}" file_line REGEX "^file[ \t]")
  file(STRINGS "${settings}" package_line REGEX "^package[ \t]")
  string(REGEX REPLACE "^file[ \t]+([^ \t#]+).*" "\\1" ttf "${file_line}")
  string(REGEX REPLACE "^package[ \t]+([^ \t#]+).*" "\\1" package "${package_line}")
  if("${ttf}" STREQUAL "")
    message(FATAL_ERROR "assets/fonts/${name}.font has no 'file' line")
  endif()
  if(NOT EXISTS "${ttf}")
    if("${package}" STREQUAL "")
      set(package "that provides it")
    endif()
    message(FATAL_ERROR "Font ${name} needs ${ttf}: install the Debian package "
                        "'${package}' (apt-get install ${package}, or run scripts/setup).")
  endif()
  if(kind STREQUAL "strip")
    set(outs "")
    foreach(i RANGE 94)
      list(APPEND outs "${SHAMBLER_ASSET_OUT}/sprites/${name}_${i}.png")
    endforeach()
    set(_plan "${_plan}sprite ${name} 95 0 0 box\n" PARENT_SCOPE)
  else()
    set(outs "${SHAMBLER_ASSET_OUT}/fonts/${name}.png" "${SHAMBLER_ASSET_OUT}/fonts/${name}.fnt")
    set(_plan "${_plan}font ${name}\n" PARENT_SCOPE)
  endif()
  add_custom_command(OUTPUT ${outs}
    COMMAND shambler-fontbake "${settings}" ${name} "${SHAMBLER_ASSET_OUT}" --${kind}
    DEPENDS "${settings}" "${ttf}" shambler-fontbake
    COMMENT "Baking font ${name}" VERBATIM)
  set(_outputs ${_outputs} ${outs} PARENT_SCOPE)
endfunction()

file(STRINGS "${_manifest}" _lines)
set(_lineno 0)
foreach(_line IN LISTS _lines)
  math(EXPR _lineno "${_lineno} + 1")
  if(_line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  separate_arguments(_w UNIX_COMMAND "${_line}")
  list(LENGTH _w _n)
  list(GET _w 0 _kind)
  if(_n LESS 2)
    _asset_error("'${_line}' names no asset")
  endif()
  list(GET _w 1 _name)
  if(NOT _name MATCHES "^[a-z][a-z0-9_]*$")
    _asset_error("asset name '${_name}' must be lowercase letters, digits and _")
  endif()
  if(_name IN_LIST _names)
    _asset_error("'${_name}' is listed twice")
  endif()
  list(APPEND _names ${_name})

  if(_kind MATCHES "^(sound|font|spritefont)$" AND NOT _n EQUAL 2)
    _asset_error("${_kind} takes only a name: ${_kind} NAME")
  endif()
  if(_kind STREQUAL "music" AND _n GREATER 3)
    _asset_error("music takes a name and loop or once")
  endif()

  if(_kind STREQUAL "sprite")
    if(_n LESS 6)
      _asset_error("sprite needs: sprite NAME MASK XORIGIN YORIGIN SVG...")
    endif()
    list(SUBLIST _w 2 -1 _rest)
    _bake_sprite(${_name} ${_rest})
  elseif(_kind STREQUAL "sound")
    set(_recipe "${SHAMBLER_ASSET_SRC}/sounds/${_name}.sox")
    set(_out "${SHAMBLER_ASSET_OUT}/sounds/${_name}.wav")
    if(NOT EXISTS "${_recipe}")
      _asset_error("missing recipe assets/sounds/${_name}.sox")
    endif()
    add_custom_command(OUTPUT "${_out}"
      COMMAND shambler-soundbake "${SHAMBLER_SOX}" "${_recipe}" "${_out}" "${SHAMBLER_ASSET_WORK}/sounds"
      DEPENDS "${_recipe}" shambler-soundbake
      COMMENT "Baking sound ${_name}" VERBATIM)
    list(APPEND _outputs "${_out}")
    string(APPEND _plan "sound ${_name} sounds/${_name}.wav\n")
  elseif(_kind STREQUAL "music")
    set(_score "${SHAMBLER_ASSET_SRC}/music/${_name}.abc")
    set(_out "${SHAMBLER_ASSET_OUT}/music/${_name}.ogg")
    if(NOT EXISTS "${_score}")
      _asset_error("missing score assets/music/${_name}.abc")
    endif()
    set(_mode "")
    if(_n GREATER 2)
      list(GET _w 2 _how)
      if(_how STREQUAL "once")
        set(_mode --once)
      elseif(NOT _how STREQUAL "loop")
        _asset_error("music ${_name}: say loop or once, not '${_how}'")
      endif()
    endif()
    add_custom_command(OUTPUT "${_out}"
      COMMAND shambler-musicbake --abc2midi "${SHAMBLER_ABC2MIDI}" --fluidsynth "${SHAMBLER_FLUIDSYNTH}"
              --sox "${SHAMBLER_SOX}" --soundfont "${SHAMBLER_SOUNDFONT}" ${_mode}
              "${_score}" "${_out}" "${SHAMBLER_ASSET_WORK}/music"
      DEPENDS "${_score}" "${SHAMBLER_SOUNDFONT}" shambler-musicbake
      COMMENT "Baking music ${_name}" VERBATIM)
    list(APPEND _outputs "${_out}")
    string(APPEND _plan "sound ${_name} music/${_name}.ogg\n")
  elseif(_kind STREQUAL "font")
    _bake_font(${_name} atlas)
  elseif(_kind STREQUAL "spritefont")
    _bake_font(${_name} strip)
  elseif(_kind STREQUAL "rig")
    if(NOT _n EQUAL 3)
      _asset_error("rig needs: rig NAME SOURCE")
    endif()
    list(GET _w 2 _src)
    _require_source("${_src}")
    set(_out "${SHAMBLER_ASSET_OUT}/rigs/${_name}.rig")
    add_custom_command(OUTPUT "${_out}"
      COMMAND "${CMAKE_COMMAND}" -E copy "${SHAMBLER_ASSET_SRC}/${_src}" "${_out}"
      DEPENDS "${SHAMBLER_ASSET_SRC}/${_src}"
      COMMENT "Copying rig ${_name}" VERBATIM)
    list(APPEND _outputs "${_out}")
    string(APPEND _plan "rig ${_name} rigs/${_name}.rig\n")
  else()
    _asset_error("unknown kind of asset '${_kind}'")
  endif()
endforeach()

# The plan is rewritten only when its text changes, so an edit of the source manifest that
# changes nothing baked leaves the baked manifest alone.
set(_plan_file "${SHAMBLER_ASSET_WORK}/manifest.plan")
file(WRITE "${_plan_file}.new" "${_plan}")
file(COPY_FILE "${_plan_file}.new" "${_plan_file}" ONLY_IF_DIFFERENT)

add_custom_command(OUTPUT "${SHAMBLER_ASSET_OUT}/manifest.txt"
  COMMAND shambler-manifest "${_plan_file}" "${SHAMBLER_ASSET_OUT}" "${SHAMBLER_ASSET_OUT}/manifest.txt"
  DEPENDS "${_plan_file}" ${_outputs} shambler-manifest
  COMMENT "Checking the baked assets and writing manifest.txt" VERBATIM)

set(_facts "${SHAMBLER_ASSET_OUT}/sprites/pictures.facts")
add_custom_command(OUTPUT "${_facts}"
  COMMAND shambler-picturefacts "${SHAMBLER_ASSET_OUT}"
  DEPENDS "${SHAMBLER_ASSET_OUT}/manifest.txt" ${_outputs} shambler-picturefacts
  COMMENT "Writing the facts of the sprite pictures" VERBATIM)

add_custom_target(shambler_assets ALL DEPENDS "${SHAMBLER_ASSET_OUT}/manifest.txt" "${_facts}")
