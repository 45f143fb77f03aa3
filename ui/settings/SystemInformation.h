#pragma once

#include "ui/settings/LogReport.h"

// This computer as the network log's report describes it, read at the moment of the call.

// The host name, the kernel, the processor architecture, the processors online, the memory in bytes and
// the machine's model where the firmware names one. Never the machine id, which is meant to stay
// private and would travel with every pasted report. Throws std::runtime_error when the system's
// figures cannot be read.
SystemInfoEntries readSystemInfo();

// The screens as Qt reports them, numbered in its order; empty without a screen (or an application).
QList<DisplayDescription> readDisplays();
