// Indexed (random-access) input and output of kernel data through the host's indexed-I/O
// context, optionally through a temporary file that holds the decompressed data.
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/part_file.h>

#include <algorithm>
#include <vector>

#include "kernel/frustrum_internal.h"

namespace Kora::Frustrum {
namespace {

using Context = Kora::Part::GemkorIndexedIOContext;

constexpr int kCopyInPiece = 512;
constexpr int kCopyOutPiece = 1024;

int guise_of(const Context* ctx) { return ctx->guise != 0 ? ctx->guise : 4; }

int open_temp(Context* ctx, int mode) {
  if (ctx->temp_channel != 0) CFI_close(ctx->temp_channel, false);
  ctx->temp_channel = 0;
  return CFI_open(ctx->temp_file_name.c_str(), mode, CFI_TYPE_BINARY, CFI_FORMAT_BINARY, CFI_BOM_NONE,
                  &ctx->temp_channel);
}

// A failed open leaves nothing open: the temporary file and the kernel file are closed (a file
// being written is abandoned), so the kernel, which closes only what it opened, loses nothing.
int fail_open(Context* ctx, int status) {
  if (ctx->temp_channel != 0) CFI_close(ctx->temp_channel, false);
  ctx->temp_channel = 0;
  int action = QW_FRU_close_abort;
  int ifail = 0;
  QK_FFCLOS(&ctx->guise, &ctx->channel, &action, &ifail);
  ctx->channel = 0;
  return status;
}

// Records a file-layer failure of the temporary file and answers `status`.
int temp_failure(int cfi_code, int status) {
  FRUST__host_code(cfi_code);
  return status;
}

int ix_open_read(void* context, const char* name, int name_length) {
  auto* ctx = static_cast<Context*>(context);
  int guise = guise_of(ctx);
  int format = ctx->format;
  int skip = ctx->skip_header;
  int channel = 0;
  int64_t start = 0;
  int ifail = 0;
  QK_FFOPRD(&guise, &format, name, &name_length, &skip, &channel, &start, &ifail);
  if (ifail != 0) return ifail;
  ctx->guise = guise;
  ctx->channel = channel;
  // A context may serve a write before: its close must not copy anything back this time.
  ctx->open_mode = 0;
  ctx->start_position = start;
  ctx->position = 0;
  if (!ctx->use_temp_file) return 0;
  if (ctx->temp_file_ready) {
    if (ctx->temp_channel == 0) {
      if (int rc = open_temp(ctx, CFI_MODE_READ); rc != 0) return fail_open(ctx, temp_failure(rc, kFailure));
    }
    if (int rc = CFI_set_position(ctx->temp_channel, 0); rc != 0) return fail_open(ctx, temp_failure(rc, kFailure));
    return 0;
  }
  if (int rc = open_temp(ctx, CFI_MODE_READ_WRITE); rc != 0) return fail_open(ctx, temp_failure(rc, kFailure));
  // The whole (decompressed) stream goes into the temporary file, which then serves every read.
  char piece[kCopyInPiece];
  for (;;) {
    int max = kCopyInPiece;
    int count = 0;
    QK_FFREAD(&guise, &channel, &max, nullptr, piece, &count, &ifail);
    if (ifail == kEndOfFile) break;
    if (ifail != 0) return fail_open(ctx, ifail);
    if (int rc = CFI_WRITE_BYTES(ctx->temp_channel, count, piece); rc != 0)
      return fail_open(ctx, temp_failure(rc, kFailure));
  }
  if (int rc = CFI_set_position(ctx->temp_channel, 0); rc != 0) return fail_open(ctx, temp_failure(rc, kFailure));
  ctx->temp_file_ready = true;
  return 0;
}

int ix_open_write(void* context, const char* name, int name_length) {
  auto* ctx = static_cast<Context*>(context);
  int guise = guise_of(ctx);
  int format = ctx->format;
  int indexed = 1;
  int part2_length = 0;
  int channel = 0;
  int ifail = 0;
  QK_FFOPWR(&guise, &format, name, &name_length, "", &part2_length, &indexed, &channel, &ifail);
  if (ifail != 0) return ifail;
  ctx->guise = guise;
  ctx->channel = channel;
  ctx->open_mode = 1;
  ctx->position = 0;
  ctx->extent = 0;
  CFI_get_position(channel, &ctx->start_position);
  if (ctx->use_temp_file) {
    if (int rc = open_temp(ctx, CFI_MODE_READ_WRITE); rc != 0) return fail_open(ctx, temp_failure(rc, kFailure));
  }
  return 0;
}

int ix_open_wide(const char* who) {
  FRUST__log("%s: function call not allowed\n", who);
  return kFailure;
}
int ix_open_read_wide(void*, const wchar_t*, int) { return ix_open_wide("protected_qk_ucoprd"); }
int ix_open_write_wide(void*, const wchar_t*, int) { return ix_open_wide("protected_qk_ucopwr"); }

int ix_read(void* context, int64_t count, char* buffer, int64_t* count_read) {
  auto* ctx = static_cast<Context*>(context);
  *count_read = 0;
  if (ctx->use_temp_file) {
    int rc = CFI_READ_BYTES(ctx->temp_channel, count, buffer, count_read);
    ctx->position += *count_read;
    if (rc == CFI_ERR_END_OF_FILE) return *count_read > 0 ? 0 : kEndOfFile;
    return rc == 0 ? 0 : temp_failure(rc, kReadFailure);
  }
  while (*count_read < count) {
    int max = static_cast<int>(std::min<int64_t>(count - *count_read, 1 << 30));
    int got = 0;
    int ifail = 0;
    QK_FFREAD(&ctx->guise, &ctx->channel, &max, ctx, buffer + *count_read, &got, &ifail);
    if (ifail == kEndOfFile) break;
    if (ifail != 0) return ifail;
    *count_read += got;
    ctx->position += got;
  }
  return *count_read > 0 || count == 0 ? 0 : kEndOfFile;
}

int ix_write(void* context, int64_t count, const char* buffer) {
  auto* ctx = static_cast<Context*>(context);
  if (ctx->use_temp_file) {
    if (int rc = CFI_WRITE_BYTES(ctx->temp_channel, count, buffer); rc != 0) {
      // As a write of the kernel file itself would answer.
      return FRUST__host_code(rc) == kCodeDiskFull ? kDiskFull : kWriteFailure;
    }
  } else {
    int64_t done = 0;
    while (done < count) {
      int n = static_cast<int>(std::min<int64_t>(count - done, 1 << 30));
      int ifail = 0;
      qk_ffwrit_impl(&ctx->guise, &ctx->channel, &n, buffer + done, ctx, &ifail);
      if (ifail != 0) return ifail;
      done += n;
    }
  }
  ctx->position += count;
  ctx->extent = std::max(ctx->extent, ctx->position);
  return 0;
}

int ix_seek(void* context, int64_t offset) {
  auto* ctx = static_cast<Context*>(context);
  int rc;
  if (ctx->use_temp_file) {
    rc = CFI_set_position(ctx->temp_channel, offset);
    if (rc != 0) FRUST__host_code(rc);
  } else {
    rc = FFSEEK(ctx->guise, ctx->channel, static_cast<uint32_t>(static_cast<uint64_t>(offset) >> 32),
                static_cast<uint32_t>(offset & 0xffffffff));
  }
  if (rc != 0) return kFailure;
  ctx->position = offset;
  return 0;
}

int ix_close(void* context, int action) {
  auto* ctx = static_cast<Context*>(context);
  int status = 0;
  if (ctx->use_temp_file && ctx->temp_channel != 0) {
    if (ctx->open_mode == 1) {
      // Written data pass from the temporary file into the kernel-data channel.
      if (int rc = CFI_close(ctx->temp_channel, false); rc != 0) {
        FRUST__log("\nfailed to close the temporary file %s", ctx->temp_file_name.c_str());
        status = kFailure;
      }
      ctx->temp_channel = 0;
      int err = status == 0 ? open_temp(ctx, CFI_MODE_READ) : 0;
      if (status == 0 && err != 0) {
        FRUST__log("protected_qk_ffclos failed to setuptemp file[%s] for read[%d]", ctx->temp_file_name.c_str(),
                   FRUST__host_code(err));
        status = kFailure;
      }
      char piece[kCopyOutPiece];
      while (status == 0) {
        int64_t got = 0;
        int rc = CFI_READ_BYTES(ctx->temp_channel, sizeof piece, piece, &got);
        if (got > 0) {
          int n = static_cast<int>(got);
          int ifail = 0;
          qk_ffwrit_impl(&ctx->guise, &ctx->channel, &n, piece, nullptr, &ifail);
          if (ifail != 0) {
            FRUST__log("protected_qk_ffclos failed for file[%s] with error code[%d]", ctx->temp_file_name.c_str(),
                       ifail);
            status = ifail;
          }
        }
        if (rc == CFI_ERR_END_OF_FILE) break;
        if (rc != 0) {
          FRUST__log("protected_qk_ffclos failed for file[%s] with error code[%d]", ctx->temp_file_name.c_str(),
                     FRUST__host_code(rc));
          status = kFailure;
        }
      }
    }
    if (ctx->temp_channel != 0 && CFI_close(ctx->temp_channel, false) != 0) {
      FRUST__log("\nfailed to close the temporary file %s", ctx->temp_file_name.c_str());
      if (status == 0) status = kFailure;
    }
    ctx->temp_channel = 0;
  }
  int ifail = 0;
  QK_FFCLOS(&ctx->guise, &ctx->channel, &action, &ifail);
  if (status == 0) status = ifail;
  ctx->channel = 0;
  return status;
}

const QW_INDEXIO_table_s kTable = {&ix_open_read, &ix_open_write, &ix_open_read_wide, &ix_open_write_wide,
                                   &ix_read,      &ix_write,      &ix_seek,           &ix_close};

}  // namespace

const QW_INDEXIO_table_s& FRUST__indexio_table() { return kTable; }

}  // namespace Kora::Frustrum
