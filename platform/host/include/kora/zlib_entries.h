// The host system library's entry points of the zlib compression library, named with the prefix
// Z_: the same functions with the same arguments as zlib's own, reached through the host.
#pragma once

#include <zlib.h>

extern "C" {
int Z_deflateInit_(z_streamp stream, int level, const char* version, int stream_size);
int Z_deflateInit2_(z_streamp stream, int level, int method, int window_bits, int memory_level, int strategy,
                    const char* version, int stream_size);
int Z_deflateReset(z_streamp stream);
int Z_deflateParams(z_streamp stream, int level, int strategy);
int Z_deflate(z_streamp stream, int flush);
uLong Z_deflateBound(z_streamp stream, uLong source_length);
int Z_deflateEnd(z_streamp stream);
int Z_inflateInit_(z_streamp stream, const char* version, int stream_size);
int Z_inflateInit2_(z_streamp stream, int window_bits, const char* version, int stream_size);
int Z_inflateReset(z_streamp stream);
int Z_inflate(z_streamp stream, int flush);
int Z_inflateEnd(z_streamp stream);
// The Adler-32 checksum `adler` continued over `length` bytes (start with 1).
uLong Z_adler32_fast(uLong adler, const Bytef* buffer, uInt length);
// The Adler-32 of two pieces one after the other from the checksums of each and the length of
// the second.
uLong Z_adler32_combine(uLong adler1, uLong adler2, z_off_t length2);
}
