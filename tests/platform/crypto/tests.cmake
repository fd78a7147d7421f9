tidefang_test(NAME crypto
  SOURCES platform/crypto/CryptoTest.cpp
  LINK tf_crypto)
