// Every picture of every image table, pinned by a hash of what it shows (pixels, mask, alpha) and of how it is
// stored (form, size, colour count, mask colour, XPM text), so that reworking how the tables are drawn cannot
// change a single pixel unnoticed. When artwork changes on purpose, the failure prints the table's new line.
// XPM entries are hashed as the toolkit decodes them, so a new toolkit version may need the lines printed anew.
#include "controls/BuiltinImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A running 64-bit FNV-1a hash. Whatever is fed in goes through Bytes into one state, so the
// result depends on the order of the calls as well as on the values. Each entry needs a fresh
// object, since nothing resets the state.
class Fnv1a {
public:
    // Continues from the current state, so two calls give the same result as one call with the
    // joined data. Boundaries between pieces therefore leave no trace here, and callers that need
    // them must hash a length themselves. A size of 0 changes nothing and never reads the pointer.
    void Bytes(const unsigned char* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i) {
            // The XOR has to come before the multiplication: that order is what makes this FNV-1a
            // and not FNV-1, and swapping the two would change every pinned value. The product
            // wraps modulo 2 to the 64, which is well defined for an unsigned type.
            m_hash ^= data[i];
            m_hash *= 0x100000001B3ull;
        }
    }
    // Every number takes exactly eight bytes, lowest byte first, whatever the byte order of the
    // machine or the width of the caller's type. 258 is fed as 02 01 and six zero bytes, and -1 as
    // eight FF bytes, so the pinned values hold across platforms.
    void Number(int64_t value)
    {
        // The shift takes the values 0, 8 and so on up to 56. It must stay below 64, because
        // shifting a 64-bit value by its full width is undefined.
        for (int shift = 0; shift < 64; shift += 8)
            Byte(static_cast<unsigned char>((value >> shift) & 0xFF));
    }
    // Adds one string in such a way that a list of strings stays unambiguous.
    void Text(const std::string& text)
    {
        // The length goes in first to mark where the string ends. Without it the lines "ab", "c"
        // and the lines "a", "bc" would feed the same bytes and hash alike.
        Number(static_cast<int64_t>(text.size()));
        Bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    // Reading the value does not end the hash: more data may follow and a later call then returns
    // a newer value.
    uint64_t Value() const { return m_hash; }

private:
    // Lets Number reuse the loop in Bytes, so the hashing step itself is written in one place
    // only.
    void Byte(unsigned char byte) { Bytes(&byte, 1); }
    // The standard 64-bit FNV starting value. It is not zero, so leading zero bytes still change
    // the state; starting from 0 they would be lost, as 0 XOR 0 times the prime stays 0.
    uint64_t m_hash = 0xCBF29CE484222325ull;
};

// Adds what the picture shows. The image must be valid, which EntryHash sees to by asking for the
// entry's info first. The order of the fields is part of every pinned value, so a field added or
// moved here means new lines for all tables.
void HashImage(Fnv1a& hash, const wxImage& image)
{
    // The size is hashed ahead of the pixels because the pixel bytes alone do not tell the shape:
    // a plain 2 by 8 picture and a plain 4 by 4 picture of one colour have identical data.
    hash.Number(image.GetWidth());
    hash.Number(image.GetHeight());
    // Both factors are widened before the multiplication so that the product is computed as
    // size_t. A picture of 625 by 490 gives 306250 pixels, hence 918750 colour bytes below.
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    // wxImage keeps its colours as red, green and blue bytes, row after row without padding, so
    // one call covers the whole picture.
    hash.Bytes(image.GetData(), pixels * 3);
    // The flag is hashed even when there is no mask. It separates a picture that lost its mask
    // from one that never had its colour fed in, and keeps the fields that follow from being taken
    // for mask values.
    hash.Number(image.HasMask() ? 1 : 0);
    if (image.HasMask()) {
        hash.Number(image.GetMaskRed());
        hash.Number(image.GetMaskGreen());
        hash.Number(image.GetMaskBlue());
    }
    // The same scheme as for the mask: first the flag, then the data. Alpha is one byte for each
    // pixel, held apart from the colours, and there is no buffer to read when the flag is 0.
    hash.Number(image.HasAlpha() ? 1 : 0);
    if (image.HasAlpha())
        hash.Bytes(image.GetAlpha(), pixels);
}

// Adds how the entry is stored. With this, an entry that moves from XPM text to RGB data changes
// its hash even if each of its pixels stays the same.
void HashForm(Fnv1a& hash, const BuiltinImageInfo& info, const std::vector<std::string>& xpm)
{
    // The index makes the place in the table count: two entries with equal pictures still get
    // different hashes, and swapping them is noticed.
    hash.Number(info.index);
    hash.Number(info.xpm ? 1 : 0);
    // The size as the table declares it, next to the size of the built image in HashImage. If only
    // one of the two changes, the hash still changes.
    hash.Number(info.width);
    hash.Number(info.height);
    hash.Number(info.colours);
    hash.Number(info.hasMask ? 1 : 0);
    // This is the mask colour the table reports, while HashImage takes the one set on the image,
    // so a change in either of them shows. The colour is read only when the entry says it has one.
    if (info.hasMask) {
        hash.Number(info.maskColour.Red());
        hash.Number(info.maskColour.Green());
        hash.Number(info.maskColour.Blue());
    }
    // The number of lines closes the gap between entries with and without text: an empty list adds
    // just a zero. Each line then brings its own length through Text.
    hash.Number(static_cast<int64_t>(xpm.size()));
    for (const std::string& line : xpm)
        hash.Text(line);
}

// The fingerprint of one entry; 0 for an index the table does not know.
uint64_t EntryHash(BuiltinTable table, int index)
{
    // The info is asked for before the picture, so an unknown index returns without an image ever
    // being hashed.
    const BuiltinImageInfo info = GetBuiltinImageInfo(table, index);
    if (!info.valid)
        return 0;
    // Picture and form share this one state, picture first. Swapping the two calls would change
    // all pinned values although no artwork changed.
    Fnv1a hash;
    HashImage(hash, BuiltinImage(table, index));
    HashForm(hash, info, BuiltinXpmText(table, index));
    return hash.Value();
}

// One row of the pinned list: a table and the fingerprints of its entries in index order, so that
// position i in the vector belongs to index i.
struct TableHashes {
    BuiltinTable table;
    // Must be spelled exactly like the enumerator. SourceLine puts it after the scope operator as
    // well as between quotes, and a different spelling would give a printed row that does not
    // compile.
    const char* name;
    std::vector<uint64_t> hashes; // entry i's fingerprint; the table has exactly this many entries
};

// Writes a row as it can stand in kExpected, all on one line. For the table Footer with the single
// hash 1 it gives { BuiltinTable::Footer, "Footer", { 0x0000000000000001ull } }, with the closing
// comma included. An empty list leaves an empty pair of braces, which is still a valid row.
std::string SourceLine(const TableHashes& expected, const std::vector<uint64_t>& actual)
{
    // The first literal is turned into a std::string because two plain character pointers cannot
    // be joined with a plus sign.
    std::string line = std::string("{ BuiltinTable::") + expected.name + ", \"" + expected.name + "\", {";
    for (size_t i = 0; i < actual.size(); ++i) {
        // The longest piece is a comma, a space, 0x, sixteen digits and ull. That makes 23
        // characters and the closing zero, so 32 bytes leave room.
        char text[32];
        // The value is padded to sixteen digits so the columns line up. The cast is needed because
        // uint64_t is unsigned long on some platforms, while the format expects unsigned long
        // long. Only the entries after the first are led by a comma.
        std::snprintf(
            text, sizeof text, "%s 0x%016llXull", i == 0 ? "" : ",", static_cast<unsigned long long>(actual[i]));
        line += text;
    }
    return line + " } },";
}

// clang-format off
const TableHashes kExpected[] = {
    { BuiltinTable::Cursor, "Cursor",
        {
            0xE0F5142D6D84E2F3ull, 0x838C2E5D8F7C282Aull, 0xD75D0503325A6F8Full, 0xC805197FC7B84374ull,
            0x84463CBD094B52D1ull, 0xE2FEFD74EC081A86ull, 0x43F4B6BEFCB96026ull, 0xA1654578B577BEA9ull,
            0xED525445C26A18B7ull, 0x4BAD460AEE1725BBull, 0x876287C2A65AC0A1ull, 0x49D19799ED95E07Aull,
            0x4505DA1EF432C20Full, 0xBF215FC3B9FAEACEull, 0x79C55B7948FABEADull, 0xAC27EAEADE0A96EAull,
            0x41C7BF16D2EB766Aull, 0x54CB68BF1C915214ull, 0x8E057CE307B28F2Aull, 0xD95A96CCA852CE86ull,
            0x35E511211EB6DA9Aull, 0x27ADDA753F10AA45ull, 0x06C2F6EB80ACD36Cull, 0x297C2D919FF055DFull,
            0xD162A1740A21B222ull, 0x0A71E22134D7FBA0ull, 0x8DA16097FB7D34A2ull, 0xC013AE110BE71BD2ull,
            0x82C0E5F14A33BA93ull, 0xB85B94BF2DB61A14ull, 0x032BCD6C2A1B8910ull, 0xBA532410A2642A5Full,
            0xA5507F14857F7807ull, 0x410E1346BC0B2F21ull, 0x6BCF02BB68D4070Bull, 0xB46F38A3815B4495ull,
            0x5F3D6384D566D63Bull, 0x5E126928631A8D4Bull, 0x986D05E2D2D90651ull, 0x27CE0F6EB36F9129ull,
            0x082174012798FCD2ull, 0x99F5CD277C28DF58ull, 0x7EE955F833C5DFFFull, 0xCEF6DD108E40604Aull,
            0xF434666637CB96CBull, 0xE8A1926D0894C35Aull, 0x2F1D6BBB78DE9C45ull, 0xCE62E7A1CE7FD43Cull,
            0x6FBFB0741528F44Aull, 0xA223889F9449A73Aull, 0xCC9FC2353A19A60Aull, 0x9D24083BE33B3E8Aull,
            0x97FF0CFBE60BB5C0ull, 0x39FB6EFFB1D75A90ull, 0x0EAA7FEA1B2E9567ull, 0xE83ED8749CD1B8CCull,
            0x16EA41003FF054A7ull, 0x1F779896D7B9FB78ull, 0x4F37C3B708C13EADull, 0x7E30EAB2959079D6ull,
            0x48FE2FFEF7DFF7E3ull, 0x5B274213A467E40Cull, 0xB7061C2AABAC60D9ull, 0xB288C38E17C05E1Aull,
            0xF0B5102A7A8D0B00ull, 0xD70443AB3A98C43Dull,
        } },
    { BuiltinTable::Preview, "Preview",
        {
            0x6119D39A66E8D622ull, 0xBD613A55C3D79EAFull, 0x4F44100F81EC01B1ull, 0xE643970CF7E785D6ull,
            0x9B5EDBE9FF79EC76ull, 0x92E778D17705DD74ull, 0xFC7F8CDEE4354967ull, 0xB2C7D6264DA1DFA2ull,
            0x280CDDB5E0C7CAB9ull, 0x3AA8D4A2BE3774C2ull, 0xC7CD15C64827E300ull, 0xA5F948E7C446AB70ull,
            0x69F300193B95EB27ull, 0x7F160A08D8AED791ull, 0x4203DE5B90BA018Full, 0xF5EB7F607B699657ull,
            0xC4CBE1D29BA861FEull, 0x5F82871DCFB3D321ull, 0x824D26CC4F4DEAE0ull, 0x9D715D826AF85DFFull,
            0xEB6F05980F7400FFull, 0xC6096F3F005894E8ull, 0x6041C745460D327Cull, 0xF928B5ADFAE09A0Dull,
            0xA987FF853F3601DFull, 0x4D7DDD8B67165050ull, 0xC47868813E789BC2ull, 0x14B59A05CC00FAFEull,
            0x10A8AB6A3A99AC8Bull, 0x67E5E579182CDFA5ull, 0x685A9728A8A1116Dull, 0xC162A0D250A38E62ull,
            0xB8BF7BD31F22267Bull, 0xFC84AA0595215D64ull, 0xBCF74AC3BB7C78A5ull, 0x2E7C99FCACDD93E2ull,
            0x35BA9A949E25753Aull, 0xCC4B4220C870652Bull, 0xB24156DA712C33AFull, 0xF445870846243F4Bull,
            0xD393D3BBE0A8D44Dull, 0x31A1FFB9E0585B34ull, 0xB25325635A116801ull, 0x42E9A9F7130C77C2ull,
            0x9A6507050350623Bull, 0x5616279DD615F9CFull, 0xA20FA00AF91BDEBCull, 0xA5C31E898CC675B7ull,
            0xF4FF2579674582BBull, 0x25C9C39ED7D6DE99ull, 0x150156C05D34276Eull, 0xAD2A718D23A51407ull,
            0xC713892235B0064Bull, 0xD929086659AD50C7ull, 0xC4D86ACA42A925F9ull, 0x83AF62E6AB52DC6Aull,
            0x6A89CF12E03DEE73ull, 0x65A2A81AE86C638Cull, 0xDDD55A29720BCD51ull, 0xDAF91F29BF3F92AAull,
            0x027B0F97A544F26Bull, 0x5F8A4464BCA4DCFCull, 0xB5A586B813EE495Full, 0x42426F542D71B084ull,
            0xBF3DFD65E886A6DDull, 0x8359A6F2F4C1AC7Aull, 0x381B6A09B37D110Bull, 0xD73441C91EB7A54Bull,
            0x433E7F41B3DDCF9Aull, 0x5182C37E9AC415F6ull, 0x5D72C71640CD3389ull, 0xED0B00F2CDC4E336ull,
            0x0AA85F670DEF53E9ull, 0x9B1C3428E2914616ull, 0x89FF2C9A9685283Cull, 0x1E9CF21FBAE9A731ull,
            0xC52CD5E3E95908B9ull, 0x77A734C18C61E189ull, 0x2E87C32093A67D05ull, 0x63657F9D0FB43768ull,
            0xDD88FA7083AC231Full, 0xB615F0B55A1B9355ull, 0x200DE6BF083A13B4ull, 0x061D360357612E3Aull,
            0x3FC58B357D3D029Dull, 0x8E7559314F629A1Bull, 0x14B808A616E281E5ull, 0x805B2BD0585E2614ull,
            0x619F076D35C48E27ull, 0x511AD06A1581FF2Aull, 0x2682DEEB953FBF37ull, 0xF631273A4C172793ull,
            0xED74BD8133743D59ull, 0x36E3AD5AD8AC4178ull, 0x79932DFA341A43AFull, 0x887F5EB75143ADFAull,
            0x704074F6E254B6E5ull, 0x7F2CA5B3FF7E2130ull, 0x3B2FE98FD1FA0123ull, 0x4A413459B94E6E86ull,
            0xC597D7D8106BA821ull, 0x0309A64D197ACDF0ull, 0xEFC124D80F9BF6FBull, 0x542980C42B71D0EDull,
            0x2E4C672A5BC64B12ull, 0xB2C38306962D0ECBull, 0x8C8CD1D7D1342C68ull, 0x4BE897347E247C89ull,
            0x11844CD8636B67BEull, 0x0CC578E040320151ull, 0x94D34D7F1577A9CAull, 0x9C211F5FAFBDC13Full,
            0x85B05F81C28C6BD0ull, 0xDCD4C4381D6A44DFull, 0xE69669BCA7E07BBCull, 0x66CEF2CACEFCEA81ull,
            0x4764C78776D05A76ull, 0x72B3AD69FCB4D95Bull, 0x7C7552EE872B1038ull, 0xA7C438D10D0F8F1Dull,
            0xDAB1AF1D7A288CE2ull, 0x8B92F70095EDA408ull, 0xCD1A2B593F618733ull, 0x1C97F720C72CAD16ull,
            0xB944BADADE8400E1ull, 0xD6B2F810B26F3783ull, 0x5935EB52187863D8ull, 0x076B4AD97939344Aull,
            0xC38EF69E8B50693Dull, 0x441145BA306CD126ull, 0xF772EDB59361B0FDull, 0x982B0A9C86975ABEull,
            0x004C0E2136BBA2C1ull, 0x8C464FFD58DF6BE4ull, 0x7651DF8E8528FD1Full, 0x5735C4964884B622ull,
            0x6A6D24EF57710E45ull, 0xF8F9686755873978ull, 0x355C998847165883ull, 0x916D6112EBD294F8ull,
            0x8E571812C88E27C1ull, 0xEEACD06EC9F4750Full, 0xA5E23B1C07FB4467ull,
        } },
    { BuiltinTable::MessageIcon, "MessageIcon",
        {
            0x2E86E196286CF2DCull,
        } },
    { BuiltinTable::AboutBox, "AboutBox",
        {
            0x80BCB98DE0A55F59ull, 0x8459D578D369A0B1ull, 0xC6300D94372CB047ull, 0x682283CBAD80571Eull,
            0xCE1B149A57F071B1ull, 0x3A67B6AD6DFB6A7Full,
        } },
    { BuiltinTable::WorldMap, "WorldMap",
        {
            0x95C5B39145395A9Bull, 0xB8BAC348753C9818ull,
        } },
    { BuiltinTable::Page, "Page",
        {
            0xFF31A53B47DEBBDDull, 0x3E3CEE0DBCF4B030ull, 0xC8B1C147433A9A42ull, 0xCE9E3491C063C6EBull,
            0x00EA3EB3EA1C031Cull, 0x4E8D13669FE16379ull, 0x0FEEFB11E45E3E5Eull, 0x5DBFF5FE77CA9FE6ull,
            0x9F799BC9430EE5F0ull, 0x1C63FCB1EE079E35ull, 0x611B40E150AD95FFull, 0x6DAF13EB8348CE82ull,
            0x7054BC0066208EE1ull, 0xACAD6F72FEC3FE44ull, 0xAF8A2062B36E825Full, 0x82460F0451AEE5E2ull,
            0x669E90DF458A1C6Dull, 0xBD48ECCE863E6AE0ull, 0x14DD831B4A2EFDFBull, 0xA87EF93F51FD49DEull,
            0x07CE6EBE17928513ull, 0xB60F300FE3019E9Cull, 0x7ECE8F019EB6FE22ull, 0x94A90A982586D082ull,
            0x4216C5071D15B1DAull, 0x3E28F5805C101881ull, 0x223B8DFCB752DF2Eull, 0xF2C352905AEFB224ull,
            0xB9241BD7FBB10191ull, 0xFCB2044722199327ull, 0xD463CCC687D314C4ull, 0x19693FEB51988118ull,
            0x811BD6483F007026ull, 0x930796C1EBDE4ED1ull, 0x8E105A2A17E3E52Aull, 0xCE10DC16B998FB64ull,
            0xCBF615A8635B3CCEull, 0x11B3748EBAB1A08Full, 0x6A6C2543A61A6C27ull, 0x1C9ED071255F7EC9ull,
            0xE78C12A094229EE7ull, 0xB11BB5177A47A45Eull, 0xBBFF53ABDAD021CAull, 0x726FEC5F5BCFF746ull,
            0xDB3FDEB69444E501ull, 0x95C5907D92EC58B8ull, 0xF569AD7145014F5Full, 0x20D2CD27819A2C3Aull,
            0x01DC3EE14B3BED01ull,
        } },
    { BuiltinTable::InfoPage, "InfoPage",
        {
            0xAE6182725D2B787Full, 0xC1E723A97A6037B8ull, 0x037D78BEF73F1005ull, 0x6F1F695AFDF55CADull,
            0x5A1CB44DD70E1A57ull, 0x3BE238C611C0763Eull, 0xE7A923B480EA76C6ull, 0x8909133584AA8CDAull,
            0x93B5F797A3E45026ull, 0x597C9E8EA211875Cull, 0xA295CC8E46C86193ull, 0x70A0087BAFACB816ull,
            0xD1EAC51AB9A4FDD5ull, 0xCB98284C0AD3644Cull, 0x9DB254D83F052EBAull, 0x66DFB1E6C4ECEC27ull,
        } },
    { BuiltinTable::FileInfo, "FileInfo",
        {
            0xB284ED63D679A133ull, 0xF4F5336F85822097ull, 0xD63B6DA4C02F0A6Cull, 0xF0EDE6311F5CD51Cull,
            0xB06B5002FD584335ull, 0x4C1BE4C4C5CC27D0ull, 0x7CA8A825D8798A3Dull, 0x9B05184FB79A5298ull,
            0xB0BC4D56B844EC7Aull, 0xE8353C6BE9238889ull, 0xF693182E6DC2717Dull, 0xE846EBD90DF29975ull,
            0xFE9E266917DB75A5ull, 0x139BA2D7607972C6ull, 0xE3608A9411A70253ull, 0x58E9901FEE118EA1ull,
            0xB7314FDDC0C03BB6ull, 0x2BBBAF972BCC18C4ull, 0x054AAF4D9AE3D055ull, 0xC6BFD51EB9C03CD1ull,
            0xCB18082AC01FE965ull,
        } },
    { BuiltinTable::FileInfoExtra, "FileInfoExtra",
        {
            0xBAB32E28570A9AD9ull, 0x1DBC6CB8618B2066ull, 0xA0B21115B5D7F96Dull, 0x1D9ACF2666E06994ull,
            0xC531D16F6F5D6546ull, 0xDD005CC14BB5D382ull, 0xB59090AE878AA9B1ull,
        } },
    { BuiltinTable::PageLayout, "PageLayout",
        {
            0xD0BE5330B33D1007ull, 0x062E9DEEE4D550F6ull, 0x63E46D51BCC1FB81ull, 0x3E5F51F01F63AA28ull,
            0x97AA9738B59108EBull, 0x27B53062840300BAull, 0x418A72913542D7D5ull, 0x2FC6597BFEAB7D3Cull,
            0x9007106AFEFDA49Full, 0xC3D8BFC4FE71958Eull, 0x5983CFE4883D0599ull, 0xFFC9F46E2F1A70C0ull,
            0x8CECD121515560E3ull, 0xAE95C3AFD5C71D32ull, 0x4444EED43C7B19CDull, 0xBF3DBD91FC1812D4ull,
        } },
    { BuiltinTable::PageLayoutSmall, "PageLayoutSmall",
        {
            0xAECAB93C2163AD06ull, 0x8C372B9AEEAD20D5ull, 0x2F605B6AA4316D78ull, 0x19094059849ACBCBull,
            0x044129618F1D836Eull, 0xD5FB235FBBB8A635ull, 0x8840F8FE4EB2040Cull, 0x36F457049740B6D3ull,
        } },
    { BuiltinTable::TrayIcon, "TrayIcon",
        {
            0x8C89D9A1C5BE4B3Bull, 0x690591598EF0CB0Aull, 0xE47F295EDE1BC89Bull, 0xD3460CABC6F4977Cull,
            0x8393F1F8BB4CA821ull, 0xB887E0156651587Eull, 0xD58084A97CB9874Dull, 0x17A1D2E40B0CC75Eull,
            0x15D34C8274753E37ull, 0x1E9072FFC0B0BACCull,
        } },
    { BuiltinTable::Nesting, "Nesting",
        {
            0x20EAE66AA45115B1ull, 0xBA564CF0F68660FEull, 0x04E971E4B2062EE9ull, 0x6C07199AA1A24212ull,
            0xE549111BFDCBA351ull, 0x958638F83E62C730ull, 0x072D6E87A05C6F43ull, 0xBCAE6570EEB8CBCAull,
        } },
    { BuiltinTable::Marks, "Marks",
        {
            0x604764C5094CFF27ull, 0x7CE0A03119639CE8ull, 0x060D1BBC46943A7Bull, 0x0D7E6EC29281C5EAull,
            0x61F2467ECEB2731Dull,
        } },
    { BuiltinTable::PreviewToolBar, "PreviewToolBar",
        {
            0x70B885671D4624F5ull, 0x56303FB39518CA14ull, 0xA090B91D4C99EE03ull, 0x4FF0CB350FC9AF6Bull,
            0x9465BE21AF6A3376ull, 0xCB6E9176A912258Cull, 0x9444442261B4F912ull, 0x1CF38DD3534CC047ull,
            0x29D0273E3078506Dull, 0x0F47E18AA84AF58Cull, 0xCCDB94940764494Full, 0x3A3ADF74937DAD1Cull,
            0x82003B1E72E60529ull, 0x6777F56AEAB8AA48ull, 0x5D51F39B99A32C4Bull, 0x26FA7974DABB7432ull,
            0x8A5CEDF857AA91DCull, 0x376BC5FEC3428A1Aull, 0xA51B3305FBD530A8ull, 0x0DAFAC4CCBF4F73Cull,
            0xA1F5C33FCA562305ull,
        } },
    { BuiltinTable::PreviewToolBar2, "PreviewToolBar2",
        {
            0xFED483BE65495B00ull, 0xCF896D68BBC7EF18ull, 0x73BC3589A96E24BFull, 0xC1EA47849F96CDE3ull,
            0x387C0AD608785135ull, 0xAA6DDC7C185A6C02ull, 0xFF413013B7F94EAEull, 0xAE1FB00D7367AEAAull,
            0x839ABAEE795D1BE1ull, 0x3F1CAF3C14C3EFA1ull, 0x75186D5899C176D7ull, 0x66B8D02E63A19D0Cull,
        } },
    { BuiltinTable::PreviewToolBar3, "PreviewToolBar3",
        {
            0xABCA0B0999BD445Dull, 0x9141C556118FE97Cull, 0x510EC693DC63188Full, 0x2EF34F251B09923Aull,
            0x7E8C203FB391A2DDull, 0xB996D2A906A8012Eull, 0x78E8DEE67374894Dull, 0x12A3BE137F96819Cull,
            0x069D0E5DD4789C31ull, 0xC7109A0F0295D866ull, 0x3C241A477E16FCD3ull, 0xEC74E57933AE0E64ull,
        } },
    { BuiltinTable::Collection, "Collection",
        {
            0xC878D209FCFCF748ull, 0x69C48F1F7CF27156ull, 0x78169357CE6EAFC1ull, 0xEFBE8D66BF09DA08ull,
            0x97948058C7D6590Bull, 0x456B2BE39FA7335Aull, 0x55D2386C21F20B35ull, 0x2F2327A77EC1117Cull,
            0x9C568391A777ED9Full, 0x55F3C5FDED4ED12Eull, 0x663E3E2CA82F3D49ull, 0xE56BAFA246B72480ull,
            0xC2EC665519B471E3ull, 0x9B9BB34D6DD89DF2ull, 0xD5C596CAD5227D0Dull,
        } },
    { BuiltinTable::CropMarks, "CropMarks",
        {
            0x97D62135A5F4C6E7ull, 0x47FC469DE4B8C3CEull, 0x7794D52B54F1ECD1ull, 0xDD1EA727C979CEB8ull,
            0xD78E653F7B6DADABull, 0xC83A5513BEB0D51Aull, 0xDA7E640CF90AFDF5ull, 0x2A16B396C1F46334ull,
            0xFBDB338D68AFADDFull, 0x915C58FECD96D3CEull,
        } },
    { BuiltinTable::Footer, "Footer",
        {
            0xD07726D3B298F517ull, 0x4A66B3F9085509FBull, 0x3B2F3B8B1BAB0353ull, 0xEEBE47265469A151ull,
            0x2389CF29CFB0656Dull, 0xDC17041377710E4Full, 0xEB216C557E0599E7ull, 0xE91511B31A7CB1A5ull,
            0x59C644DB76E1E72Full, 0x7624865CC6EA32F3ull, 0x0F7169275D15DA5Bull, 0xC30074C295D47859ull,
            0x4F47A18D8E458E65ull, 0x07D4D67736063747ull, 0xBF6399F1BF7070EFull, 0xBD573F4F5BE788ADull,
        } },
    { BuiltinTable::MainToolBar, "MainToolBar",
        {
            0x26923D52782353F7ull, 0xAAFC24C02D325660ull, 0x49511D81B4C80021ull, 0xE308114A60EAB7FEull,
            0xD2C2E382267996E5ull, 0x27D186487EFF8724ull, 0xEA0184E55CFCF0F7ull, 0xC3FD9C1DA5FBA386ull,
            0xA762850D5DDDD0F6ull, 0x855D08C07F219976ull, 0x07C684EC4F3228BCull, 0xDD0C21F2A349049Aull,
            0x0906EB0FD7DAECE9ull, 0x320C38C415FED0E0ull, 0x204800BBE2FA701Dull, 0xEA14D4400E2B13A0ull,
            0xE8F5CB75C758D339ull, 0xBCC8472C4DDDE5D4ull, 0x1E64419B1912BFA7ull, 0xA21D67D40CBF1F7Eull,
            0xE3236373F9F75F58ull, 0x2FB8BB396DB88765ull, 0x5FDDF2DC29F10B67ull, 0x740C02ABF604F1F5ull,
            0x27B2CDB0898163E1ull, 0x8C3AEF628608E334ull, 0x91A09114D5B3E427ull, 0x83946BACB9EA74EEull,
            0xC56EBCCC9E4BC93Eull, 0x31CAA2B4173FC400ull, 0x082FAE2B92389622ull, 0x83A9FE76EC66CAA8ull,
            0x02C27122925F29EAull, 0x8D6375562C6D0E61ull, 0xE1E63DF19B2E9513ull, 0x52E548A972224B1Bull,
            0x2C3CCEF7D50268F9ull, 0x74DDE84FE8D1F6FCull, 0x606437A04E6D3C03ull, 0xCC44592CE3F39FCEull,
            0x416D14402FE2CA0Eull, 0xE06F690C47D6AD4Full, 0xFF06E8333EF036FBull, 0x5F3ED444186C681Bull,
        } },
    { BuiltinTable::ControlStrip, "ControlStrip",
        {
            0x6EB06AC7AC8BB63Dull, 0xE98F70B9D274F65Cull, 0x53D8A1EE94924A30ull, 0x573D196180A9E251ull,
            0xD77F98702D5AC5EBull, 0x37B1442D8EBA8BD4ull, 0xFC00274E76566820ull, 0xDA2CD4A392F7E2B3ull,
        } },
    { BuiltinTable::ListBook, "ListBook",
        {
            0x8E2DEF29F2D82A59ull, 0x18A6342FBB3CFA88ull, 0xD76DD84FC9C4F1FBull, 0x479C0306183356C6ull,
            0x275493AE8EE731F9ull, 0xF42722138135392Eull, 0xA5989DD7F4035439ull, 0x4ED7092586484308ull,
            0xFE2AB2743306D524ull, 0x7CD98C58F7B0341Full,
        } },
};
// clang-format on

TEST(BuiltinImagePixels, EveryEntryOfEveryTableKeepsItsPixelsAndForm)
{
    // The checks in this loop are of the kind that lets the test go on, so one run reports every
    // changed table and prints every new row at once.
    for (const TableHashes& expected : kExpected) {
        SCOPED_TRACE(expected.name);
        // Kept as an int because the image functions take an int index, which also avoids
        // comparing signed with unsigned in the loops.
        const int count = static_cast<int>(expected.hashes.size());
        // Past the pinned entries up to the first unknown index: a table that grew is a change too.
        std::vector<uint64_t> actual;
        // The pinned entries are visited without asking whether they exist; only from count on
        // does the info decide. Footer pins 16 entries, so 0 to 15 are hashed in any case, and 16
        // is hashed only if the table knows it. The vector thus never gets shorter than count,
        // which the indexing below relies on.
        for (int index = 0; index < count || GetBuiltinImageInfo(expected.table, index).valid; ++index)
            actual.push_back(EntryHash(expected.table, index));
        // This can fail only for a table that grew. Entries that vanished still take their place
        // in the vector as 0 and are reported by the loop below.
        EXPECT_EQ(actual.size(), expected.hashes.size()) << "the table has another number of entries";
        for (int index = 0; index < count; ++index) {
            const uint64_t hash = actual[static_cast<size_t>(index)];
            // EntryHash returns 0 for an unknown index, so this tells a missing entry from a
            // changed one. The comparison that follows fails as well, as no pinned value is 0.
            EXPECT_NE(hash, 0u) << "entry " << index << " is missing";
            EXPECT_EQ(hash, expected.hashes[static_cast<size_t>(index)]) << "entry " << index << " changed";
        }
        // Comparing the whole vectors also catches added entries, which the loop above does not
        // reach. A missing entry is printed as a row of zeros, and such a row would fail the check
        // against 0 if it were pasted in.
        if (actual != expected.hashes)
            ADD_FAILURE() << "the table now reads:\n" << SourceLine(expected, actual);
    }
}

// The table list above names every table once (ListBook is the last table).
TEST(BuiltinImagePixels, EveryTableIsPinned)
{
    // The enumerators are stored as plain numbers so that they can be counted against the loop
    // variable.
    std::vector<int> seen;
    for (const TableHashes& expected : kExpected)
        seen.push_back(static_cast<int>(expected.table));
    // The loop needs the enumerators to run from 0 without gaps up to ListBook; a table added
    // after ListBook is reached only when this bound moves too. A count of 0 means a table without
    // a row, and 2 means that a row was copied without changing its table.
    for (int table = 0; table <= static_cast<int>(BuiltinTable::ListBook); ++table)
        EXPECT_EQ(std::count(seen.begin(), seen.end(), table), 1) << "table " << table;
}

} // namespace
