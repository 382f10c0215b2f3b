// The host's Z_ entry points of zlib: a stream deflated through them inflates back through them,
// and the checksum is zlib's Adler-32.
#include <gtest/gtest.h>
#include <kora/zlib_entries.h>

#include <string>

namespace {

TEST(ZlibEntries, DeflatedStreamInflatesBackAndTheChecksumIsAdler32) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += "kernel data " + std::to_string(i % 97) + ";";
  z_stream out{};
  ASSERT_EQ(Z_deflateInit_(&out, 6, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))), Z_OK);
  std::string packed(Z_deflateBound(&out, data.size()), '\0');
  out.next_in = reinterpret_cast<Bytef*>(data.data());
  out.avail_in = static_cast<uInt>(data.size());
  out.next_out = reinterpret_cast<Bytef*>(packed.data());
  out.avail_out = static_cast<uInt>(packed.size());
  ASSERT_EQ(Z_deflate(&out, Z_FINISH), Z_STREAM_END);
  packed.resize(packed.size() - out.avail_out);
  EXPECT_EQ(Z_deflateEnd(&out), Z_OK);
  EXPECT_LT(packed.size(), data.size() / 4);

  z_stream in{};
  ASSERT_EQ(Z_inflateInit_(&in, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))), Z_OK);
  std::string back(data.size(), '\0');
  in.next_in = reinterpret_cast<Bytef*>(packed.data());
  in.avail_in = static_cast<uInt>(packed.size());
  in.next_out = reinterpret_cast<Bytef*>(back.data());
  in.avail_out = static_cast<uInt>(back.size());
  EXPECT_EQ(Z_inflate(&in, Z_NO_FLUSH), Z_STREAM_END);
  EXPECT_EQ(Z_inflateEnd(&in), Z_OK);
  EXPECT_EQ(back, data);

  const std::string word = "Wikipedia";
  EXPECT_EQ(Z_adler32_fast(1, reinterpret_cast<const Bytef*>(word.data()), static_cast<uInt>(word.size())),
            0x11E60398u);
}

// A raw stream (no wrapper) at a level set after a reset, ended by a sync flush.
TEST(ZlibEntries, RawStreamWithResetParamsAndSyncFlush) {
  z_stream out{};
  ASSERT_EQ(Z_deflateInit2_(&out, 1, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY, ZLIB_VERSION,
                            static_cast<int>(sizeof(z_stream))),
            Z_OK);
  EXPECT_EQ(Z_deflateReset(&out), Z_OK);
  EXPECT_EQ(Z_deflateParams(&out, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::string data(1000, 'a');
  unsigned char packed[256];
  out.next_in = reinterpret_cast<Bytef*>(data.data());
  out.avail_in = static_cast<uInt>(data.size());
  out.next_out = packed;
  out.avail_out = sizeof packed;
  ASSERT_EQ(Z_deflate(&out, Z_SYNC_FLUSH), Z_OK);
  const size_t n = sizeof packed - out.avail_out;
  // A sync flush ends in an empty stored block.
  ASSERT_GE(n, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(packed) + n - 4, 4), std::string("\x00\x00\xff\xff", 4));
  // Ended before its final block: zlib says the stream was not finished.
  EXPECT_EQ(Z_deflateEnd(&out), Z_DATA_ERROR);
}

}  // namespace
