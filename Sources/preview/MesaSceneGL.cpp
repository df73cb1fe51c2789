/*
 * Draws 2D shapes and textured quads through fixed-function OpenGL and GLU, and packs small
 * unsmoothed pictures into one shared atlas texture. Callers hold plain texture names: m_cells
 * maps a name to its atlas cell, TexturedQuad redirects it there, and MoveOutOfAtlas gives it
 * storage of its own when the cell no longer suits. Shapes go through PrepareDraw, which compares
 * cached flags with what is needed, while creating, replacing or filtering a texture drops that
 * cache through Forget. A frame starts with BeginFrame, which brings GL and the cache into step,
 * and ends with EndFrame. A current GL context is needed throughout.
 */
#include "preview/MesaSceneGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <vector>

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

constexpr int kAtlasSize = 512;
// Longest side of a picture in the atlas. With one texel between cells, seven of the largest fit
// in a row: 7 * 65 = 455, and 455 + 64 passes 512.
constexpr int kAtlasCellLimit = 64;

void Switch(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// RGB or RGBA pixels as RGBA; an RGB texel drawn with the texture environment's modulation shows the same
// as the RGBA texel with full alpha.
std::vector<std::uint8_t> AsRgba(const std::uint8_t* pixels, int width, int height, int channels)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (channels == 4)
        return std::vector<std::uint8_t>(pixels, pixels + count * 4);
    // Every count but 4 is read as three bytes per pixel, in rows without padding.
    std::vector<std::uint8_t> rgba(count * 4);
    for (size_t k = 0; k < count; ++k) {
        rgba[4 * k] = pixels[3 * k];
        rgba[4 * k + 1] = pixels[3 * k + 1];
        rgba[4 * k + 2] = pixels[3 * k + 2];
        rgba[4 * k + 3] = 255;
    }
    return rgba;
}

} // namespace

std::string MesaSceneGL::VersionText()
{
    const GLubyte* text = glGetString(GL_VERSION);
    // glGetString gives null without a current context, which becomes an empty string.
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

int MesaSceneGL::MaxTextureSize(int fallback)
{
    // A failed query leaves size as it is, so the fallback is returned.
    GLint size = fallback;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

bool MesaSceneGL::HasExtension(const char* name)
{
    const GLubyte* list = glGetString(GL_EXTENSIONS);
    // gluCheckExtension matches whole names, so a name that is only the start of another does not
    // count.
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

// rowLength is the source row in pixels, which lets a part of a wider picture be scaled; it goes
// back to 0 because other uploads rely on that. Returns 0, or -1 on a GLU or GL error.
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

// Small, unsmoothed colour pictures go to the atlas; others, and those the atlas does not take,
// get a texture of their own. Returns the GL error, 0 for success, and name is set either way, so
// the caller has to delete it.
int MesaSceneGL::CreateTexture(
    const std::uint8_t* pixels, int width, int height, int channels, bool smooth, bool grey, unsigned& name)
{
    Forget();
    GLuint texture = 0;
    AtlasCell cell;
    if (!smooth && !grey && pixels && PlaceInAtlas(pixels, width, height, channels, cell)) {
        // This name only stands for the cell: it has no storage until MoveOutOfAtlas gives it
        // some.
        glGenTextures(1, &texture);
        m_cells[texture] = cell;
        name = texture;
        return 0;
    }
    glEnable(GL_TEXTURE_2D);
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
    // With a luminance internal format GL keeps just the red component of each pixel.
    const GLint internal = grey ? GL_LUMINANCE : static_cast<GLint>(FormatFor(channels));
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, FormatFor(channels), GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const GLenum error = glGetError();
    glDisable(GL_TEXTURE_2D);
    name = texture;
    return static_cast<int>(error);
}

// A cell can only be overwritten at its exact size. Otherwise the pixels go into the texture's own
// storage, starting at its first texel, so they must fit there; if they do not, GL reports an
// error.
int MesaSceneGL::ReplaceTexture(unsigned name, const std::uint8_t* pixels, int width, int height, int channels)
{
    Forget();
    const auto resident = m_cells.find(name);
    if (resident != m_cells.end() && resident->second.width == width && resident->second.height == height) {
        // White leaves texels unchanged under the GL_MODULATE set in BeginFrame.
        glColor3f(1.0f, 1.0f, 1.0f);
        return UploadToCell(resident->second, pixels, channels);
    }
    if (resident != m_cells.end())
        MoveOutOfAtlas(name, resident->second);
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
    const auto resident = m_cells.find(name);
    if (resident != m_cells.end()) {
        // The shared texture is never smoothed: a picture that is to be smoothed gets its own.
        if (!smooth)
            return;
        MoveOutOfAtlas(name, resident->second);
    }
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void MesaSceneGL::DeleteTexture(unsigned name)
{
    // Deleting the bound texture makes GL bind 0, and glGenTextures may hand the name out again,
    // so the cached binding no longer holds.
    if (name == m_bound)
        m_bindingKnown = false;
    m_cells.erase(name);
    const GLuint texture = name;
    glDeleteTextures(1, &texture);
}

// Sets y downwards and one unit per pixel if the size matches the viewport. The switches and
// cached flags must agree here, since PrepareDraw skips calls on the strength of those flags.
void MesaSceneGL::BeginFrame(float width, float height)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, width, height, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Keeps whole coordinates away from pixel boundaries, so that lines and filled shapes land on
    // the same pixels.
    glTranslatef(0.375f, 0.375f, 0.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_LINE_STIPPLE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    m_wantBlend = m_blend = m_texturing = false;
    m_bindingKnown = false;
    // No real width equals -1, so the next SetLineWidth reaches GL.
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
    // Only noted here; PrepareDraw makes the switch at the next draw.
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
    // With texturing left on, the bound texture would colour the shape too.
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

// s and t run from 0 to 1 over the picture, whether or not it lives in the atlas; for a cell,
// values outside that range would show its neighbours.
void MesaSceneGL::TexturedQuad(
    unsigned texture, float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1)
{
    PrepareDraw(true);
    const auto resident = m_cells.find(texture);
    if (resident != m_cells.end()) {
        const AtlasCell& c = resident->second;
        const float size = static_cast<float>(kAtlasSize);
        // A cell at x 65 with width 32 turns s 0 and 1 into 65 / 512 and 97 / 512.
        s0 = (static_cast<float>(c.x) + s0 * static_cast<float>(c.width)) / size;
        s1 = (static_cast<float>(c.x) + s1 * static_cast<float>(c.width)) / size;
        t0 = (static_cast<float>(c.y) + t0 * static_cast<float>(c.height)) / size;
        t1 = (static_cast<float>(c.y) + t1 * static_cast<float>(c.height)) / size;
        // Pictures in the atlas share one name from here, so quads drawn one after the other need
        // no new binding.
        texture = m_atlas;
    }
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

// An inner radius of 0 gives a full disk, a larger one a ring. Nothing is drawn if GLU cannot
// allocate the quadric.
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

// Switches only what differs from the cached flags. GL does not allow glEnable between glBegin and
// glEnd, so this has to come before glBegin.
void MesaSceneGL::PrepareDraw(bool textured)
{
    if (m_wantBlend != m_blend) {
        Switch(GL_BLEND, m_wantBlend);
        m_blend = m_wantBlend;
    }
    if (textured != m_texturing) {
        Switch(GL_TEXTURE_2D, textured);
        m_texturing = textured;
    }
}

// Fills the atlas in shelves from left to right. A 40 by 20 picture at the start moves the next
// one to x 41; when a row is full, the next shelf starts one texel below its tallest cell. On
// false, CreateTexture makes a separate texture.
bool MesaSceneGL::PlaceInAtlas(const std::uint8_t* pixels, int width, int height, int channels, AtlasCell& cell)
{
    if (m_atlasRefused || (channels != 3 && channels != 4) || width < 1 || height < 1 || width > kAtlasCellLimit
        || height > kAtlasCellLimit)
        return false;
    if (m_shelfX + width > kAtlasSize) {
        m_shelfX = 0;
        m_shelfY += m_shelfHeight + 1;
        m_shelfHeight = 0;
    }
    if (m_shelfY + height > kAtlasSize)
        return false;
    if (m_atlas == 0) {
        GLuint atlas = 0;
        glGenTextures(1, &atlas);
        glBindTexture(GL_TEXTURE_2D, atlas);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The refusal is remembered, so later pictures skip the attempt.
        if (glGetError() != GL_NO_ERROR) {
            glDeleteTextures(1, &atlas);
            m_atlasRefused = true;
            return false;
        }
        m_atlas = atlas;
    }
    cell = AtlasCell { m_shelfX, m_shelfY, width, height };
    // The shelf moves on only after a good upload, so a failed one takes no room.
    if (UploadToCell(cell, pixels, channels) != 0)
        return false;
    // One texel of room between cells.
    m_shelfX += width + 1;
    m_shelfHeight = std::max(m_shelfHeight, height);
    return true;
}

int MesaSceneGL::UploadToCell(const AtlasCell& cell, const std::uint8_t* pixels, int channels)
{
    const std::vector<std::uint8_t> rgba = AsRgba(pixels, cell.width, cell.height, channels);
    glBindTexture(GL_TEXTURE_2D, m_atlas);
    m_bindingKnown = false;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, cell.width);
    glTexSubImage2D(
        GL_TEXTURE_2D, 0, cell.x, cell.y, cell.width, cell.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return static_cast<int>(glGetError());
}

// Gives the name storage of its own with the cell's pixels, so callers keep using the same name.
// The atlas is read back whole, 512 * 512 * 4 = 1048576 bytes, since glGetTexImage returns a full
// level.
void MesaSceneGL::MoveOutOfAtlas(unsigned name, const AtlasCell& cell)
{
    std::vector<std::uint8_t> atlas(static_cast<size_t>(kAtlasSize) * kAtlasSize * 4);
    glBindTexture(GL_TEXTURE_2D, m_atlas);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.data());
    std::vector<std::uint8_t> own(static_cast<size_t>(cell.width) * static_cast<size_t>(cell.height) * 4);
    for (int y = 0; y < cell.height; ++y)
        std::copy_n(atlas.data() + (static_cast<size_t>(cell.y + y) * kAtlasSize + static_cast<size_t>(cell.x)) * 4,
            static_cast<size_t>(cell.width) * 4, own.data() + static_cast<size_t>(y) * cell.width * 4);
    // The callers pass a reference into m_cells, which erase destroys, so a copy is taken first.
    const AtlasCell moved = cell;
    m_cells.erase(name);
    glBindTexture(GL_TEXTURE_2D, name);
    m_bindingKnown = false;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Relies on GL_UNPACK_ROW_LENGTH being 0, which the other uploads restore when they finish.
    glTexImage2D(
        GL_TEXTURE_2D, 0, GL_RGBA, moved.width, moved.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, own.data());
}

void MesaSceneGL::Forget()
{
    // The texture calls leave texturing off and another texture bound.
    if (m_texturing)
        glDisable(GL_TEXTURE_2D);
    m_texturing = false;
    m_bindingKnown = false;
}
