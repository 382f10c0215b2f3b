// What the migration modules share, and the reset hooks of their process-wide state for tests.
#pragma once

#include <migration_report.h>

#include <string>

namespace QV::Migration {

// The source key of the migration module's notes in the system log.
inline constexpr const char* kSourceKey = "MigrationUtils";

// The file GetReportFile writes the report's text to, beside the stream's own file.
Kora::UString ReportTextFileOf(const Kora::UString& stream_file);
// Every byte of the file; false when it cannot be read.
bool ReadBinaryFile(const std::string& path, Bytes* bytes);

void ContentMigrationReadPrivateDataCb(int reason, const void* data, void* client_data);
void ContentMigrationWritePrivateDataCb(int reason, const void* data, void* client_data);
void ContentMigrationDeletePartCb(int reason, const void* data, void* client_data);

// Deletes the private data with its stream files (it is made again on next use, not enabled).
void MIGRATION__reset_private_data();

}  // namespace QV::Migration
