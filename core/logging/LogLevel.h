#pragma once

#include <QString>

// The level hierarchy of the program's loggers; a record passes when its value is at least the threshold.
enum class LogLevel : int {
    All = 0,
    Finest = 300,
    Finer = 400,
    Fine = 500,
    Config = 700,
    Info = 800,
    Warning = 900,
    Severe = 1000,
    Shout = 1200,
    Off = 2000,
};

QString logLevelName(LogLevel level);
