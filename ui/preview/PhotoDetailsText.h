#pragma once

#include "gallery/library/GalleryItem.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class GalleryItemAccess;

// The details line of a photo's file information: "W×H (size)", "W×H", the size alone, or empty when
// neither can be had. The size is the file's length; the dimensions are a library asset's, else those of
// the file's header, read without decoding the picture (and only when the header cannot make the reader
// take more memory than the picture could fill) and turned as its orientation says, so a portrait shows
// as a portrait. The file is read off the event loop, so a slow folder holds no window. Never fails: a
// file that cannot be reached or read, and any failure, give the empty text.
QCoro::Task<QString> photoDetailsText(std::shared_ptr<GalleryItemAccess> access, GalleryItem item);
