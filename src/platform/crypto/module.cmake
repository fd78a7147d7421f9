find_package(OpenSSL REQUIRED)

tidefang_module(NAME crypto
  SOURCES Aes.cpp Base64.cpp Ascii.cpp
  PRIVATE_LIBS OpenSSL::Crypto)
