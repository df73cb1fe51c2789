#include "preview/MesaSceneGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

GLenum FormatFor(int channels)
{
    switch (channels) {
    case 1:
        return GL_LUMINANCE;
    case 2:
        return GL_LUMINANCE_ALPHA;
    case 3:
        return GL_RGB;
    default:
        return GL_RGBA;
    }
}

} // namespace

std::string MesaSceneGL::VersionText()
{
    const GLubyte* text = glGetString(GL_VERSION);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

int MesaSceneGL::MaxTextureSize(int fallback)
{
    GLint size = fallback;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

int MesaSceneGL::MaxPixelMapTable()
{
    GLint size = 256;
    glGetIntegerv(GL_MAX_PIXEL_MAP_TABLE, &size);
    return size;
}

void MesaSceneGL::SetViewport(int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
}

void MesaSceneGL::SetClearColour(float r, float g, float b, float a)
{
    glClearColor(r, g, b, a);
}

int MesaSceneGL::ScaleImage(int channels, int sourceWidth, int sourceHeight, const std::uint8_t* source,
    int targetWidth, int targetHeight, std::uint8_t* target, int unpackAlignment, int rowLength)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const GLint result = gluScaleImage(FormatFor(channels), sourceWidth, sourceHeight, GL_UNSIGNED_BYTE, source,
        targetWidth, targetHeight, GL_UNSIGNED_BYTE, target);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (result != 0 || glGetError() != GL_NO_ERROR)
        return -1;
    return 0;
}

int MesaSceneGL::CreateTexture(
    const std::uint8_t* pixels, int width, int height, int channels, bool smooth, bool grey, unsigned& name)
{
    glEnable(GL_TEXTURE_2D);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    const GLint internal = grey ? GL_LUMINANCE : static_cast<GLint>(FormatFor(channels));
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, FormatFor(channels), GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const GLenum error = glGetError();
    glDisable(GL_TEXTURE_2D);
    name = texture;
    return static_cast<int>(error);
}

int MesaSceneGL::ReplaceTexture(unsigned name, const std::uint8_t* pixels, int width, int height, int channels)
{
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, FormatFor(channels), GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const GLenum error = glGetError();
    glDisable(GL_TEXTURE_2D);
    return static_cast<int>(error);
}

void MesaSceneGL::SetTextureFilter(unsigned name, bool smooth)
{
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void MesaSceneGL::DeleteTexture(unsigned name)
{
    const GLuint texture = name;
    glDeleteTextures(1, &texture);
}
