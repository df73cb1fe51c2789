// 8-bit text in the local code page: conversion both ways with fallbacks, and the plain low-byte copy.
#pragma once

#include <wx/string.h>

#include <memory>
#include <string>

// Text in the local code page; when that fails or gives nothing, ISO-8859-1; then UTF-8; else empty.
std::string ToMultiByte(const wxString& text);
// The same with a given local character set (what the user's locale would name).
std::string ToMultiByteWith(const wxString& text, const wxString& localCharset);

// Bytes decoded in the local code page; when that gives nothing, as UTF-8; then as ISO-8859-1.
wxString FromMultiByte(const std::string& bytes);
wxString FromMultiByteWith(const std::string& bytes, const wxString& localCharset);

// The low byte of every character, NUL-terminated.
std::unique_ptr<char[]> WideToNarrowCopy(const wxString& text);
