/*
 * Turns what is known of an input, or of a failure, into a list of ticket values that the caller
 * gets back; no ticket is touched here. The basic facts go in unconditionally, while photo
 * metadata is added only when present, and then value by value, so that an unknown one leaves no
 * entry. The order of the list matters: the GPS date stamp has to stay at its end.
 */
#include "Platform/Palindo/InputTicket.h"

namespace Palindo {

namespace {

// An index of -1 goes with a value written whole; 0 and up picks one entry of a list.
ValueWrite Write(const char* path, TicketElement element, int index = -1)
{
    ValueWrite write;
    write.path = path;
    write.index = index;
    write.element = std::move(element);
    return write;
}

void AddPhotoWrites(const PhotoMetadata& photo, std::vector<ValueWrite>& writes)
{
    auto text = [&writes](const char* path, const std::string& value) {
        if (!value.empty())
            writes.push_back(Write(path, TicketElement::String(value)));
    };
    // The comparison is exact, so `unset` must be the very number the field holds when nothing was
    // read.
    auto number = [&writes](const char* path, double value, double unset) {
        if (value != unset)
            writes.push_back(Write(path, TicketElement::Double(value)));
    };
    // Zero counts as known and is written: a flash value of 0 goes out, -1 does not.
    auto whole = [&writes](const char* path, int value) {
        if (value >= 0)
            writes.push_back(Write(path, TicketElement::Int(value)));
    };
    text("Input/Exif/CameraMake", photo.make);
    text("Input/Exif/CameraModel", photo.model);
    text("Input/Exif/SoftwareUsed", photo.software);
    text("Input/Exif/Copyright", photo.copyright);
    text("Input/Exif/DateTime", photo.dateTime);
    text("Input/Exif/Lens", photo.lens);
    text("Input/Exif/Comments", photo.comments);
    number("Input/Exif/ExposureTime", photo.exposureTime, -1);
    number("Input/Exif/ApertureFNumber", photo.aperture, -1);
    number("Input/Exif/FocalLength", photo.focalLength, -1);
    // A bias can be negative, so -1 would be a real reading here; -100 marks the unset one.
    number("Input/Exif/ExposureBias", photo.exposureBias, -100);
    number("Input/Exif/ShutterSpeed", photo.shutterSpeed, -1);
    whole("Input/Exif/ISOequivalent", photo.iso);
    whole("Input/Exif/FlashUsed", photo.flash);
    whole("Input/Exif/WhiteBalance", photo.whiteBalance);
    whole("Input/Exif/ExposureProgram", photo.exposureProgram);
    whole("Input/Exif/Width", photo.width);
    whole("Input/Exif/Height", photo.height);
    // Altitude has its own flag and comes before the return below, so it is written even without a
    // position.
    if (photo.hasAltitude)
        writes.push_back(Write("Input/Exif/GPS/Altitude", TicketElement::Double(photo.altitude)));
    if (!photo.hasPosition)
        return;
    for (int i = 0; i < 3; ++i) {
        writes.push_back(Write("Input/Exif/GPS/Latitude", TicketElement::Double(photo.latitude[i]), i));
        writes.push_back(Write("Input/Exif/GPS/Longitude", TicketElement::Double(photo.longitude[i]), i));
    }
    writes.push_back(Write(
        "Input/Exif/GPS/LatitudeRef", TicketElement::String(photo.latitudeRef.empty() ? "N" : photo.latitudeRef)));
    writes.push_back(Write(
        "Input/Exif/GPS/LongitudeRef", TicketElement::String(photo.longitudeRef.empty() ? "E" : photo.longitudeRef)));
    // A position without a GPS date still needs the value that makes the client look its place up.
    std::string date = photo.gpsDate;
    // The first ten characters of an EXIF time are its date: "2024:05:17 10:20:30" gives
    // "2024:05:17". An empty time gives an empty date, and the zero date below steps in.
    if (date.empty())
        date = photo.dateTime.substr(0, 10);
    if (date.empty())
        date = "0000:00:00";
    writes.push_back(Write("Input/Exif/GPS/DateStamp", TicketElement::String(date)));
}

} // namespace

std::string FormatServerTime(time_t time)
{
    struct tm local { };
    localtime_r(&time, &local);
    char buffer[32];
    // The "z" is a literal letter after %S, not the %z offset.
    std::strftime(buffer, sizeof buffer, "%Y%m%d%H%M%Sz", &local);
    return buffer;
}

std::vector<ValueWrite> InputTicketWrites(const InputInfo& info)
{
    std::vector<ValueWrite> writes {
        Write("Input/FileType", TicketElement::Int(info.fileType)),
        Write("Input/InputWidthMM", TicketElement::Double(info.widthMM)),
        Write("Input/InputHeightMM", TicketElement::Double(info.heightMM)),
        Write("Input/InputWidthPixel", TicketElement::Int(info.widthPixel)),
        Write("Input/InputHeightPixel", TicketElement::Int(info.heightPixel)),
        Write("Input/InputResolutionX", TicketElement::Double(info.resolutionX)),
        Write("Input/InputResolutionY", TicketElement::Double(info.resolutionY)),
        Write("Input/PageCount", TicketElement::Int(info.pageCount)),
        Write("Input/Photometric", TicketElement::Int(info.photometric)),
    };
    // Anything added after this call would follow the date stamp and break the order.
    if (info.photo.present)
        AddPhotoWrites(info.photo, writes);
    return writes;
}

std::vector<ValueWrite> FailureTicketWrites(int status, const std::string& reason)
{
    return { Write("Process/ErrorMessage", TicketElement::String(reason), 0),
        Write("Job/Identification/Status", TicketElement::Int(status)),
        Write("Job/Display/Status", TicketElement::Int(status)) };
}

} // namespace Palindo
