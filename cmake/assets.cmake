# Bakes assets/ into the build tree (stub until the pipeline lands).
set(SHAMBLER_ASSET_OUT "${CMAKE_BINARY_DIR}/assets")
add_custom_target(shambler_assets)
