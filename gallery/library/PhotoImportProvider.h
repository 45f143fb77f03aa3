#pragma once

#include "core/state/Provider.h"

class PhotoImport;

// The add-photos action of the program, on its host channel and gallery library.
extern const Provider<PhotoImport> photoImportProvider;
