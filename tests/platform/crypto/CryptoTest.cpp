/*
 * Checks AES-256 in CBC mode, Base64 and the ASCII conversion against known results and against
 * input that must be refused. Hex and Text turn readable literals into byte arrays, and the AES
 * tests share the key, vector and texts that Hex builds at start-up. Encrypted or encoded output
 * is passed back through the matching decoder, and refused input must raise CryptoError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crypto/Crypto.h"

namespace {

// Reads two digits at a time, so "603d" gives the bytes 0x60 and 0x3d. A single digit left at the
// end is ignored, and stoi throws where it finds no hex number.
tf::Bytes Hex(std::string_view hex) {
    tf::Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// The view carries its length, so bytes are copied one for one, and a zero byte would not end the
// text.
tf::Bytes Text(std::string_view s) { return tf::Bytes(s.begin(), s.end()); }

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt).
const tf::Bytes NistKey = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
// Sixteen bytes, the size of one AES block. Encrypt refuses a vector of 15 bytes, as a test below
// checks.
const tf::Bytes NistIv = Hex("000102030405060708090a0b0c0d0e0f");
// The two literals join into one string of 64 bytes. That is four blocks, so a match also covers
// the chaining from block to block.
const tf::Bytes NistPlain = Hex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const tf::Bytes NistCipher = Hex(
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");

TEST(Aes256Cbc, MatchesTheStandardVectorsAndAddsOnePaddingBlock) {
    const tf::Bytes cipher = tf::Aes256Cbc::Encrypt(NistKey, NistIv, NistPlain);
    ASSERT_EQ(cipher.size(), 80u);  // whole-block input gets a full block of padding
    // Only the first 64 bytes have a published counterpart; the added padding block is checked
    // separately.
    EXPECT_EQ(tf::Bytes(cipher.begin(), cipher.begin() + 64), NistCipher);
    // The padding block alone: E(K, 16 x 0x10 XOR last cipher block), checked by decrypting it
    // with that block as the vector.
    const tf::Bytes lastBlock(cipher.begin() + 64, cipher.end());
    // CBC XORs each decrypted block with the cipher block before it, so bytes 48 to 63 serve as
    // the vector for bytes 64 to 79. That last block is all padding, so the result is empty.
    const tf::Bytes chainIv(cipher.begin() + 48, cipher.begin() + 64);
    EXPECT_TRUE(tf::Aes256Cbc::Decrypt(NistKey, chainIv, lastBlock).empty());
    EXPECT_EQ(tf::Aes256Cbc::Decrypt(NistKey, NistIv, cipher), NistPlain);
}

// Padding is always added, at least one byte and at most sixteen: 15 bytes grow to 16, but 16 grow
// to 32. For 280, the 17 whole blocks make 272, and the padded remainder brings it to 288.
TEST(Aes256Cbc, CipherLengthIsTheNextMultipleOf16AboveThePlainText) {
    const struct {
        std::size_t plain, cipher;
    } cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {280, 288}};
    for (const auto& c : cases) {
        tf::Bytes plain(c.plain);
        // Varying bytes make a swapped or shifted block show up in the comparison, which equal
        // bytes would hide.
        for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
        const tf::Bytes cipher = tf::Aes256Cbc::Encrypt(NistKey, NistIv, plain);
        EXPECT_EQ(cipher.size(), c.cipher) << "plain length " << c.plain;
        EXPECT_EQ(tf::Aes256Cbc::Decrypt(NistKey, NistIv, cipher), plain) << "plain length " << c.plain;
    }
}

TEST(Aes256Cbc, RefusesBadKeysLengthsAndPadding) {
    // The text has 13 bytes, so the cipher is a single block that ends in three bytes of padding
    // once decrypted.
    const tf::Bytes cipher = tf::Aes256Cbc::Encrypt(NistKey, NistIv, Text("some progress"));
    tf::Bytes tampered = cipher;
    // One changed bit in a cipher block scrambles the whole block when it is decrypted, including
    // its padding. All inputs are fixed, so the outcome is the same on every run.
    tampered.back() ^= 0x01;
    tf::Bytes otherKey = NistKey;
    // The key keeps its length of 32 bytes, so the refusal must come from the padding and not from
    // the length check.
    otherKey[0] ^= 0x80;

    EXPECT_THROW(tf::Aes256Cbc::Encrypt(tf::Bytes(31), NistIv, Text("x")), tf::CryptoError);
    EXPECT_THROW(tf::Aes256Cbc::Encrypt(NistKey, tf::Bytes(15), Text("x")), tf::CryptoError);
    EXPECT_THROW(tf::Aes256Cbc::Decrypt(tf::Bytes(33), NistIv, cipher), tf::CryptoError);
    // Length 0 is refused too, since even an empty text encrypts to 16 bytes. The other lengths
    // are not whole blocks.
    for (std::size_t length : {0, 1, 15, 17, 31})
        EXPECT_THROW(tf::Aes256Cbc::Decrypt(NistKey, NistIv, tf::Bytes(length)), tf::CryptoError) << length;
    EXPECT_THROW(tf::Aes256Cbc::Decrypt(NistKey, NistIv, tampered), tf::CryptoError);
    EXPECT_THROW(tf::Aes256Cbc::Decrypt(otherKey, NistIv, cipher), tf::CryptoError);
    // EXPECT_THROW does not give access to the message, so the call is repeated to read it. If
    // nothing is thrown here, the check above has already failed.
    try {
        tf::Aes256Cbc::Decrypt(NistKey, NistIv, tampered);
    } catch (const tf::CryptoError& e) {
        EXPECT_NE(std::string(e.what()).find("padding"), std::string::npos) << e.what();
    }
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    // The words from "f" to "foobar" run through every tail length twice. The last case splits
    // into the six-bit values 62, 63, 63, 62, which reaches the two symbols of the alphabet that
    // aren't letters or digits.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff\xfe", "+//+"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(tf::Base64::Encode(Text(plain)), encoded);
        EXPECT_EQ(tf::Base64::Decode(encoded), Text(plain)) << encoded;
    }
}

TEST(Base64, EveryByteValueRoundTripsAtEveryTailLength) {
    tf::Bytes all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    // Divided by 3, these lengths leave 1, 2, 0 and 1 bytes, so the text ends in two, one, no and
    // two padding characters.
    for (std::size_t length : {253, 254, 255, 256}) {
        const tf::Bytes bytes(all.begin(), all.begin() + static_cast<long>(length));
        const std::string text = tf::Base64::Encode(bytes);
        // Long output must stay on one line, because the decoder refuses line breaks.
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(tf::Base64::Decode(text), bytes);
    }
}

TEST(Base64, RefusesAnythingButCanonicalText) {
    // Each byte sequence has exactly one accepted text. "Zh==" would decode to the same byte as
    // "Zg==", but its last letter sets bits that belong to no byte. The entry with a zero byte
    // states its length, since a view made from the literal alone would stop there.
    const std::string_view bad[] = {
        "Zg",        // length not a multiple of 4
        "Zg=",       // idem
        "Zm9vY",     // idem
        "Zm9v\n",    // line break
        "Zm9vYmFy\n",
        "Zm 9v",     // space
        " Zm9v",
        "Zm9-",      // URL-safe alphabet is not the standard one
        "Zm9_",
        "Zm9\xc3",   // non-ASCII byte
        std::string_view("Zm\0v", 4),
        "====",      // padding only
        "Z===",      // three padding characters
        "=Zg=",      // padding at the front
        "Zg==Zg==",  // padding in the middle
        "Zm=v",
        "Zh==",      // unused bits set
        "Zm9=",
    };
    for (std::string_view text : bad)
        EXPECT_THROW(tf::Base64::Decode(text), tf::CryptoError) << '"' << std::string(text) << '"';
}

TEST(Ascii, ReplacesEachNonAsciiCharacterWithOneQuestionMark) {
    // A sequence gives one mark however many bytes it has. A broken one takes only its own bytes,
    // so the ASCII character after it is kept: "\xe2(x" becomes "?(x".
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain {\"a\":1}", "plain {\"a\":1}"},
        {"caf\xc3\xa9", "caf?"},                 // 2-byte sequence
        {"\xe2\x82\xac" "5", "?5"},              // 3-byte sequence
        {"\xf0\x9f\xa6\x88!", "?!"},             // 4-byte sequence
        {"a\x80" "b", "a?b"},                    // stray continuation byte
        {"\xe2\x82", "?"},                       // truncated sequence at the end
        {"\xe2(x", "?(x"},                       // truncated sequence before ASCII
    };
    for (const auto& [utf8, ascii] : cases) EXPECT_EQ(tf::Ascii::GetBytes(utf8), Text(ascii)) << ascii;
    // This direction works on single bytes: 0x7f is still ASCII and stays, while 0x80 and 0xff
    // give one mark each.
    EXPECT_EQ(tf::Ascii::GetString(Text("ok\x7f\x80\xff")), "ok\x7f??");
}

}  // namespace
