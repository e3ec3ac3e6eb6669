# The browser's sound: the software mixer into emscripten's OpenAL (Web Audio underneath).
add_library(engine_audio_web STATIC WebMixer.cpp)
target_link_libraries(engine_audio_web PUBLIC engine_audio)
target_link_options(engine_audio_web PUBLIC -lopenal)
target_link_options(engine_audio_web PUBLIC "SHELL:--js-library ${CMAKE_CURRENT_SOURCE_DIR}/WebMixer.js")
