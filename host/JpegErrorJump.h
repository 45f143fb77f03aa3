#pragma once

#include <QtGlobal>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

// The layout of QImage::Format_RGB32 in memory, as libjpeg names it.
inline constexpr J_COLOR_SPACE jpegRgb32Layout =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// libjpeg reports a fatal error by calling its error handler, which must not return. This one jumps back
// to the setjmp of the call that failed, so that no C++ frame is unwound by the jump: every call into
// libjpeg sits alone in a function that sets the jump point first and throws once it has come back.
// Warnings, which libjpeg would print, are dropped.
struct JpegErrorJump {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};

    jpeg_error_mgr* install() {
        jpeg_std_error(&manager);
        manager.error_exit = [](j_common_ptr info) {
            std::longjmp(reinterpret_cast<JpegErrorJump*>(info->err)->jump, 1);
        };
        manager.output_message = [](j_common_ptr) {};
        return &manager;
    }
};
