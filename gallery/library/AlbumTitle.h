#pragma once

#include "gallery/library/GalleryItem.h"
#include "gallery/library/RecentAlbum.h"

#include <QList>
#include <QString>

// The generated title of a new album of `items`, in the current language: the photo-library album they
// came from, else the file's name for one file, else their folder; numbered while another album's
// generated title is the same (custom titles do not count).
QString albumTitleFor(const QList<GalleryItem>& items, const QList<RecentAlbum>& albums);
