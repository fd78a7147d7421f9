# libFuzzer targets, each also a CTest test that fuzzes for a bounded time from the seed corpus
# in fuzz/corpus/<name>/. Included by the top CMakeLists.txt only in sanitizer builds with clang.
# The code under test is compiled into each target so that libFuzzer's coverage sees it.

set(TIDEFANG_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz test runs under CTest, in seconds")

# tidefang_fuzz(NAME <name> SOURCES <files under src/...> LINK <targets...>)
function(tidefang_fuzz)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LINK" ${ARGN})
  list(TRANSFORM F_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/src/")
  add_executable(fuzz_${F_NAME} "${CMAKE_SOURCE_DIR}/fuzz/${F_NAME}_fuzz.cpp" ${F_SOURCES})
  target_include_directories(fuzz_${F_NAME} PRIVATE "${CMAKE_SOURCE_DIR}/src")
  target_compile_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_LINK})
  tidefang_warnings(fuzz_${F_NAME})
  # New inputs go to the build folder; the committed seeds are only read.
  set(work "${CMAKE_BINARY_DIR}/fuzz/corpus_${F_NAME}")
  file(MAKE_DIRECTORY "${work}")
  add_test(NAME fuzz_${F_NAME}
    COMMAND fuzz_${F_NAME} -max_total_time=${TIDEFANG_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
            "${work}" "${CMAKE_SOURCE_DIR}/fuzz/corpus/${F_NAME}")
  set_tests_properties(fuzz_${F_NAME} PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()

find_package(OpenSSL REQUIRED)

tidefang_fuzz(NAME base64
  SOURCES platform/crypto/Base64.cpp
  LINK OpenSSL::Crypto)

tidefang_fuzz(NAME progress_record
  SOURCES platform/crypto/Aes.cpp platform/crypto/Base64.cpp platform/crypto/Ascii.cpp
          foundation/DataEncryption.cpp foundation/GameData.cpp foundation/AndroidNativeX.cpp
  LINK tf_core tf_prefs tf_android OpenSSL::Crypto nlohmann_json::nlohmann_json)
tidefang_include(${CMAKE_CURRENT_LIST_DIR}/ads.cmake)

tidefang_fuzz(NAME scene
  SOURCES platform/scene/SceneFile.cpp platform/scene/Registry.cpp platform/core/JsonText.cpp
  LINK tf_core nlohmann_json::nlohmann_json glm::glm)

tidefang_fuzz(NAME input_script
  SOURCES platform/input/InputScript.cpp platform/input/InputCodec.cpp platform/core/JsonText.cpp
  LINK tf_core nlohmann_json::nlohmann_json glm::glm)
