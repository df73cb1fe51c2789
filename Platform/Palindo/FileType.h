// "Input/FileType" codes of the job ticket: the kinds of input file the examining step tells from a file's first
// bytes, and the container of a collection job, whose member jobs are nested on its sheets. The numbers are the
// server's: the client and the stand-in both use these names.
#pragma once

enum InputFileType : int {
    kFileTypeUnknown = 0,
    kFileTypePostScript = 1,
    kFileTypePdf = 2,
    kFileTypeEps = 3,
    kFileTypeTiff = 4,
    kFileTypeBitmap = 5, // PNG, BMP
    kFileTypeJpeg = 6,
    kFileTypePhotoshop = 14,
    kFileTypeCollection = 4096,
};
