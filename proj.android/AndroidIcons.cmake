# The Android launcher's pictures, one per screen density, in the build
# tree's android-res/ folder, which the Gradle build takes as resources beside
# src/main/res (whose mipmap-anydpi-v26/ stacks the adaptive icon's layers):
# ic_launcher (the desktop icon) and ic_launcher_round at 48 dp, the
# adaptive icon's ic_launcher_background and ic_launcher_foreground at 108 dp.
# The round icon and the layers are drawn by resources/art/art_icon.py into
# icon/ beside this file. Included by hosts/desktop/install/CMakeLists.txt,
# whose render_icon renders them.
set(android_icon_dir ${CMAKE_CURRENT_LIST_DIR}/icon)
foreach(density mdpi:48:108 hdpi:72:162 xhdpi:96:216 xxhdpi:144:324 xxxhdpi:192:432)
  string(REPLACE ":" ";" density ${density})
  list(GET density 0 name)
  list(GET density 1 size)
  list(GET density 2 layer_size)
  set(folder ${CMAKE_BINARY_DIR}/android-res/mipmap-${name})
  render_icon(${icon_svg} ${icon_points} ${size} ${folder}/ic_launcher.png)
  render_icon(${android_icon_dir}/ic_launcher_round.svg ${icon_points} ${size} ${folder}/ic_launcher_round.png)
  foreach(layer background foreground)
    render_icon(${android_icon_dir}/ic_launcher_${layer}.svg 108 ${layer_size} ${folder}/ic_launcher_${layer}.png)
  endforeach()
endforeach()
