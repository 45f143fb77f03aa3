#pragma once

#include <QString>
#include <cstdint>

// A byte count for the session traces: "512 B", "300 KB", "1.4 MB", "2.0 GB".
QString formatByteSize(std::int64_t bytes);
