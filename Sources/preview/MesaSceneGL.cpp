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

bool MesaSceneGL::HasExtension(const char* name)
{
    const GLubyte* list = glGetString(GL_EXTENSIONS);
    return list && name && *name && gluCheckExtension(reinterpret_cast<const GLubyte*>(name), list) == GL_TRUE;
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
    Forget();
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
    // Level 0 is the only level: the driver need not set aside room for a mipmap chain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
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
    Forget();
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
    Forget();
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void MesaSceneGL::DeleteTexture(unsigned name)
{
    if (name == m_bound)
        m_bindingKnown = false;
    const GLuint texture = name;
    glDeleteTextures(1, &texture);
}

void MesaSceneGL::BeginFrame(float width, float height)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, width, height, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.375f, 0.375f, 0.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_LINE_STIPPLE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    m_wantBlend = m_blend = m_texturing = false;
    m_bindingKnown = false;
    m_lineWidth = -1;
}

void MesaSceneGL::Clear()
{
    glClear(GL_COLOR_BUFFER_BIT);
}

int MesaSceneGL::EndFrame()
{
    // Left as a frame found it: texturing off, blending as last asked for.
    PrepareDraw(false);
    const GLenum error = glGetError();
    glFlush();
    return static_cast<int>(error);
}

void MesaSceneGL::PushMatrix()
{
    glPushMatrix();
}

void MesaSceneGL::PopMatrix()
{
    glPopMatrix();
}

void MesaSceneGL::Translate(float x, float y)
{
    glTranslatef(x, y, 0.0f);
}

void MesaSceneGL::Rotate(float degrees)
{
    // y grows downwards, so a positive turn about z is clockwise on screen.
    glRotatef(degrees, 0.0f, 0.0f, 1.0f);
}

void MesaSceneGL::SetColour(float r, float g, float b, float a)
{
    glColor4f(r, g, b, a);
}

void MesaSceneGL::SetBlending(bool on)
{
    m_wantBlend = on;
}

void MesaSceneGL::SetLineSmooth(bool on)
{
    if (on)
        glEnable(GL_LINE_SMOOTH);
    else
        glDisable(GL_LINE_SMOOTH);
}

void MesaSceneGL::SetLineWidth(float width)
{
    if (width == m_lineWidth)
        return;
    glLineWidth(width);
    m_lineWidth = width;
}

void MesaSceneGL::SetLineStipple(int factor, unsigned short pattern)
{
    if (pattern == 0) {
        glDisable(GL_LINE_STIPPLE);
        return;
    }
    glLineStipple(factor, pattern);
    glEnable(GL_LINE_STIPPLE);
}

void MesaSceneGL::FillRect(float x0, float y0, float x1, float y1)
{
    PrepareDraw(false);
    glRectf(x0, y0, x1, y1);
}

void MesaSceneGL::Line(float x0, float y0, float x1, float y1)
{
    PrepareDraw(false);
    glBegin(GL_LINES);
    glVertex2f(x0, y0);
    glVertex2f(x1, y1);
    glEnd();
}

void MesaSceneGL::RectLoop(float x0, float y0, float x1, float y1)
{
    PrepareDraw(false);
    glBegin(GL_LINE_LOOP);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

void MesaSceneGL::TexturedQuad(
    unsigned texture, float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1)
{
    PrepareDraw(true);
    if (!m_bindingKnown || m_bound != texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        m_bound = texture;
        m_bindingKnown = true;
    }
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2f(x0, y0);
    glTexCoord2f(s1, t0);
    glVertex2f(x1, y0);
    glTexCoord2f(s1, t1);
    glVertex2f(x1, y1);
    glTexCoord2f(s0, t1);
    glVertex2f(x0, y1);
    glEnd();
}

void MesaSceneGL::Disk(float x, float y, float inner, float outer, int slices)
{
    PrepareDraw(false);
    GLUquadric* quadric = gluNewQuadric();
    if (!quadric)
        return;
    gluQuadricDrawStyle(quadric, GLU_FILL);
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    gluDisk(quadric, inner, outer, slices, 1);
    glPopMatrix();
    gluDeleteQuadric(quadric);
}

void MesaSceneGL::PrepareDraw(bool textured)
{
    if (m_wantBlend != m_blend) {
        if (m_wantBlend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        m_blend = m_wantBlend;
    }
    if (textured != m_texturing) {
        if (textured)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);
        m_texturing = textured;
    }
}

void MesaSceneGL::Forget()
{
    // The texture calls leave texturing off and another texture bound.
    if (m_texturing)
        glDisable(GL_TEXTURE_2D);
    m_texturing = false;
    m_bindingKnown = false;
}
