// Nodes of the XML document model: elements, text and comments, each owning its children and attributes.
// Texts are kept as UTF-8; the wxString accessors convert, the *Utf8 accessors are for hot paths.
#pragma once

#include <wx/string.h>

#include <string>

// DOM node type numbers.
enum QELXmlNodeType {
    QELXML_ELEMENT_NODE = 1,
    QELXML_TEXT_NODE = 3,
    QELXML_COMMENT_NODE = 8,
};

// One attribute of an element; attributes form a singly linked list in document order.
class QELXmlProperty {
public:
    QELXmlProperty(const wxString& name, const wxString& value, QELXmlProperty* next = nullptr);
    QELXmlProperty(std::string name, std::string value, QELXmlProperty* next = nullptr);
    // Literals are taken as UTF-8.
    QELXmlProperty(const char* name, const char* value, QELXmlProperty* next = nullptr)
        : QELXmlProperty(std::string(name), std::string(value), next)
    {
    }
    QELXmlProperty(const QELXmlProperty&) = delete;
    QELXmlProperty& operator=(const QELXmlProperty&) = delete;

    // Trees of big files hold hundreds of thousands of these: they come from a pool, not from the general heap.
    static void* operator new(size_t size);
    static void operator delete(void* pointer, size_t size);

    wxString GetName() const { return wxString::FromUTF8(m_name.data(), m_name.size()); }
    wxString GetValue() const { return wxString::FromUTF8(m_value.data(), m_value.size()); }
    const std::string& GetNameUtf8() const { return m_name; }
    const std::string& GetValueUtf8() const { return m_value; }
    void SetValue(const wxString& value);

    QELXmlProperty* GetNext() const { return m_next; }
    void SetNext(QELXmlProperty* next) { m_next = next; }

private:
    std::string m_name;
    std::string m_value;
    QELXmlProperty* m_next;
};

// A node of the tree. The node owns its attributes and its children (and through them the whole subtree);
// parent and next are links inside the tree.
class QELXmlNode {
public:
    QELXmlNode(int type, const wxString& name, const wxString& content = wxString());
    QELXmlNode(int type, std::string name, std::string content);
    // Literals are taken as UTF-8.
    QELXmlNode(int type, const char* name, const char* content = "")
        : QELXmlNode(type, std::string(name), std::string(content))
    {
    }
    ~QELXmlNode();
    QELXmlNode(const QELXmlNode&) = delete;
    QELXmlNode& operator=(const QELXmlNode&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* pointer, size_t size);

    int GetType() const { return m_type; }
    bool IsElement() const { return m_type == QELXML_ELEMENT_NODE; }

    wxString GetName() const { return wxString::FromUTF8(m_name.data(), m_name.size()); }
    wxString GetContent() const { return wxString::FromUTF8(m_content.data(), m_content.size()); }
    void SetContent(const wxString& content);
    const std::string& GetNameUtf8() const { return m_name; }
    const std::string& GetContentUtf8() const { return m_content; }
    void SetContentUtf8(std::string content) { m_content = std::move(content); }
    // Appends to the content (adjacent pieces of one text run).
    void AppendContentUtf8(const char* text, size_t length) { m_content.append(text, length); }

    QELXmlNode* GetParent() const { return m_parent; }
    QELXmlNode* GetChildren() const { return m_children; }
    QELXmlNode* GetNext() const { return m_next; }
    QELXmlProperty* GetProperties() const { return m_properties; }

    // Takes ownership of the child and appends it at the end of the children.
    void AddChild(QELXmlNode* child);
    // Unlinks the child; the caller owns it afterwards. False when it is not a child of this node.
    bool RemoveChild(QELXmlNode* child);

    // Appends an attribute; a name may occur twice.
    void AddProperty(const wxString& name, const wxString& value);
    void AddPropertyUtf8(std::string name, std::string value);
    // Takes ownership of a ready attribute and appends it.
    void AddProperty(QELXmlProperty* property);
    // Removes and frees the first attribute of exactly that name.
    bool DeleteProperty(const wxString& name);

    // The first attribute of that name, or none.
    const QELXmlProperty* FindProperty(const std::string& nameUtf8) const;
    // Value of the first attribute of that name; false and the default when there is none.
    bool GetPropVal(const wxString& name, wxString* value) const;
    wxString GetPropVal(const wxString& name, const wxString& defaultValue) const;

private:
    QELXmlProperty* LastProperty() const;

    int m_type;
    std::string m_name;
    std::string m_content;
    QELXmlProperty* m_properties = nullptr;
    QELXmlNode* m_parent = nullptr;
    QELXmlNode* m_children = nullptr;
    // Last child, so that appending (the parser appends every node) does not walk the sibling list.
    QELXmlNode* m_lastChild = nullptr;
    QELXmlNode* m_next = nullptr;
};
