// The host system library's Z_ entry points: each forwards to the zlib function of the same name
// without the prefix.
#include <kora/zlib_entries.h>

extern "C" {

int Z_deflateInit_(z_streamp stream, int level, const char* version, int stream_size) {
  return deflateInit_(stream, level, version, stream_size);
}

int Z_deflateInit2_(z_streamp stream, int level, int method, int window_bits, int memory_level, int strategy,
                    const char* version, int stream_size) {
  return deflateInit2_(stream, level, method, window_bits, memory_level, strategy, version, stream_size);
}

int Z_deflateReset(z_streamp stream) { return deflateReset(stream); }
int Z_deflateParams(z_streamp stream, int level, int strategy) { return deflateParams(stream, level, strategy); }
int Z_deflate(z_streamp stream, int flush) { return deflate(stream, flush); }
uLong Z_deflateBound(z_streamp stream, uLong source_length) { return deflateBound(stream, source_length); }
int Z_deflateEnd(z_streamp stream) { return deflateEnd(stream); }

int Z_inflateInit_(z_streamp stream, const char* version, int stream_size) {
  return inflateInit_(stream, version, stream_size);
}

int Z_inflateInit2_(z_streamp stream, int window_bits, const char* version, int stream_size) {
  return inflateInit2_(stream, window_bits, version, stream_size);
}

int Z_inflateReset(z_streamp stream) { return inflateReset(stream); }
int Z_inflate(z_streamp stream, int flush) { return inflate(stream, flush); }
int Z_inflateEnd(z_streamp stream) { return inflateEnd(stream); }
uLong Z_adler32_fast(uLong adler, const Bytef* buffer, uInt length) { return adler32(adler, buffer, length); }
uLong Z_adler32_combine(uLong adler1, uLong adler2, z_off_t length2) { return adler32_combine(adler1, adler2, length2); }

}  // extern "C"
