#include "tutor/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// SipHash-2-4's own vectors (the paper's appendix and its reference code):
// the key 00 01 ... 0F, and the messages 00 01 ... of each length, across
// the word boundaries where the last word's bytes are gathered.
TEST(digest, isSipHash24) {
    const tutor::DigestKey key = {0x0706050403020100u, 0x0F0E0D0C0B0A0908u};
    const auto message = [](std::size_t length) {
        std::string bytes;
        for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(i);
        return bytes;
    };
    EXPECT_EQ(tutor::keyedDigest(key, message(0)), 0x726FDB47DD0E0E31u);
    EXPECT_EQ(tutor::keyedDigest(key, message(1)), 0x74F839C593DC67FDu);
    EXPECT_EQ(tutor::keyedDigest(key, message(7)), 0xAB0200F58B01D137u);
    EXPECT_EQ(tutor::keyedDigest(key, message(8)), 0x93F5F5799A932462u);
    EXPECT_EQ(tutor::keyedDigest(key, message(15)), 0xA129CA6149BE45E5u);
    EXPECT_EQ(tutor::keyedDigest(key, message(63)), 0x958A324CEB064572u);
}

}  // namespace
