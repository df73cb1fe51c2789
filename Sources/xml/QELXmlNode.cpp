/*
 * Builds, edits and frees a tree of nodes and attributes kept in singly linked lists, with names
 * and texts held as UTF-8. wxString arguments are converted once on entry, so name lookups compare
 * plain bytes, case included. Appending at the end of a list keeps document order and lets the
 * first of two equal names win a lookup. Deleting a node frees its attributes and its whole
 * subtree; which allocator serves both classes is settled at compile time.
 */
#include "xml/QELXmlNode.h"

#include "xml/BlockPool.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define QEL_XML_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a preprocessor without __has_feature cannot parse the call, even
// behind a defined() in the same condition.
#define QEL_XML_POOL 0
#endif
#endif
#ifndef QEL_XML_POOL
#define QEL_XML_POOL 1
#endif

std::string ToUtf8(const wxString& text)
{
    // The buffer must outlive the copy, as data() points into it; passing the length keeps
    // embedded null characters.
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

} // namespace

#if QEL_XML_POOL
void* QELXmlProperty::operator new(size_t size)
{
    // A derived class inherits this operator, and its objects may not fit a pool block, so other
    // sizes use the global heap. operator delete must make the same size test, or a block would go
    // back to the wrong allocator.
    return size == sizeof(QELXmlProperty) ? BlockPool<sizeof(QELXmlProperty)>::Allocate() : ::operator new(size);
}

void QELXmlProperty::operator delete(void* pointer, size_t size)
{
    if (pointer == nullptr)
        return;
    if (size == sizeof(QELXmlProperty))
        BlockPool<sizeof(QELXmlProperty)>::Release(pointer);
    else
        ::operator delete(pointer);
}

void* QELXmlNode::operator new(size_t size)
{
    return size == sizeof(QELXmlNode) ? BlockPool<sizeof(QELXmlNode)>::Allocate() : ::operator new(size);
}

void QELXmlNode::operator delete(void* pointer, size_t size)
{
    if (pointer == nullptr)
        return;
    if (size == sizeof(QELXmlNode))
        BlockPool<sizeof(QELXmlNode)>::Release(pointer);
    else
        ::operator delete(pointer);
}
#else
// Under AddressSanitizer every node comes from the checked heap, so that a use after free is caught.
void* QELXmlProperty::operator new(size_t size)
{
    return ::operator new(size);
}

void QELXmlProperty::operator delete(void* pointer, size_t)
{
    ::operator delete(pointer);
}

void* QELXmlNode::operator new(size_t size)
{
    return ::operator new(size);
}

void QELXmlNode::operator delete(void* pointer, size_t)
{
    ::operator delete(pointer);
}
#endif

QELXmlProperty::QELXmlProperty(const wxString& name, const wxString& value, QELXmlProperty* next)
    : m_name(ToUtf8(name))
    , m_value(ToUtf8(value))
    , m_next(next)
{
}

QELXmlProperty::QELXmlProperty(std::string name, std::string value, QELXmlProperty* next)
    : m_name(std::move(name))
    , m_value(std::move(value))
    , m_next(next)
{
}

void QELXmlProperty::SetValue(const wxString& value)
{
    m_value = ToUtf8(value);
}

QELXmlNode::QELXmlNode(int type, const wxString& name, const wxString& content)
    : m_type(type)
    , m_name(ToUtf8(name))
    , m_content(ToUtf8(content))
{
}

QELXmlNode::QELXmlNode(int type, std::string name, std::string content)
    : m_type(type)
    , m_name(std::move(name))
    , m_content(std::move(content))
{
}

QELXmlNode::~QELXmlNode()
{
    for (QELXmlProperty* property = m_properties; property != nullptr;) {
        QELXmlProperty* next = property->GetNext();
        delete property;
        property = next;
    }
    // Frees the subtree without recursion: a deeply nested or very wide tree must not exhaust the stack.
    // Each node's children are spliced into the work list before the node itself is deleted childless.
    QELXmlNode* pending = m_children;
    m_children = m_lastChild = nullptr;
    while (pending != nullptr) {
        QELXmlNode* node = pending;
        pending = node->m_next;
        // For children A (holding a1 and a2) and B: A is taken, a2 is linked to B, and the list is
        // a1, a2, B before A is deleted. The splice relies on m_lastChild being right whenever
        // m_children is set.
        if (node->m_children != nullptr) {
            node->m_lastChild->m_next = pending;
            pending = node->m_children;
            node->m_children = node->m_lastChild = nullptr;
        }
        node->m_next = nullptr;
        // This enters the destructor again, but one level deep only: the node has no children
        // left, so just its attributes go.
        delete node;
    }
}

void QELXmlNode::SetContent(const wxString& content)
{
    m_content = ToUtf8(content);
}

void QELXmlNode::AddChild(QELXmlNode* child)
{
    if (child == nullptr)
        return;
    // The child must not be linked elsewhere: its old next link is cleared here, and no former
    // parent is told.
    child->m_next = nullptr;
    child->m_parent = this;
    if (m_lastChild == nullptr)
        m_children = child;
    else
        m_lastChild->m_next = child;
    m_lastChild = child;
}

bool QELXmlNode::RemoveChild(QELXmlNode* child)
{
    QELXmlNode* previous = nullptr;
    for (QELXmlNode* node = m_children; node != nullptr; previous = node, node = node->m_next) {
        if (node != child)
            continue;
        if (previous == nullptr)
            m_children = node->m_next;
        else
            previous->m_next = node->m_next;
        // Removing the tail moves m_lastChild back, to null when it was the only child; otherwise
        // the next AddChild would append to a node that has left the list.
        if (m_lastChild == node)
            m_lastChild = previous;
        node->m_parent = nullptr;
        node->m_next = nullptr;
        return true;
    }
    return false;
}

QELXmlProperty* QELXmlNode::LastProperty() const
{
    QELXmlProperty* last = m_properties;
    while (last != nullptr && last->GetNext() != nullptr)
        last = last->GetNext();
    return last;
}

void QELXmlNode::AddProperty(const wxString& name, const wxString& value)
{
    AddProperty(new QELXmlProperty(name, value));
}

void QELXmlNode::AddPropertyUtf8(std::string name, std::string value)
{
    AddProperty(new QELXmlProperty(std::move(name), std::move(value)));
}

void QELXmlNode::AddProperty(QELXmlProperty* property)
{
    if (property == nullptr)
        return;
    // Walks the list on each append, as no tail is kept for attributes. The new attribute's own
    // next link stays, so a chain passed in is appended whole.
    QELXmlProperty* last = LastProperty();
    if (last == nullptr)
        m_properties = property;
    else
        last->SetNext(property);
}

bool QELXmlNode::DeleteProperty(const wxString& name)
{
    const std::string key = ToUtf8(name);
    QELXmlProperty* previous = nullptr;
    for (QELXmlProperty* property = m_properties; property != nullptr;
         previous = property, property = property->GetNext()) {
        if (property->GetNameUtf8() != key)
            continue;
        if (previous == nullptr)
            m_properties = property->GetNext();
        else
            previous->SetNext(property->GetNext());
        delete property;
        return true;
    }
    return false;
}

const QELXmlProperty* QELXmlNode::FindProperty(const std::string& nameUtf8) const
{
    for (const QELXmlProperty* property = m_properties; property != nullptr; property = property->GetNext())
        if (property->GetNameUtf8() == nameUtf8)
            return property;
    return nullptr;
}

bool QELXmlNode::GetPropVal(const wxString& name, wxString* value) const
{
    const QELXmlProperty* property = FindProperty(ToUtf8(name));
    if (property == nullptr)
        return false;
    // A null pointer only asks whether the attribute exists; on false the target is left
    // untouched.
    if (value != nullptr)
        *value = property->GetValue();
    return true;
}

wxString QELXmlNode::GetPropVal(const wxString& name, const wxString& defaultValue) const
{
    wxString value;
    // An attribute that is present but empty gives the empty string, not the default.
    return GetPropVal(name, &value) ? value : defaultValue;
}
