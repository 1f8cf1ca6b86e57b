#include <filesystem>

#include "engine/draw/Image.h"
#include "engine/draw/Texture2D.h"
#include "engine/draw/TextureCache.h"
#include "tests/engine/draw/DrawFixture.h"

namespace qm::test {
namespace {

using TextureTest = DrawFixture;

TEST_F(TextureTest, RealPngGivesItsSizeAndPixelsAndIsCachedByFullPath) {
    const std::string full = writePng("a.png", 7, 3);
    Texture2D* texture = TextureCache::shared().addImage("a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 7);
    EXPECT_EQ(texture->getPixelsHigh(), 3);
    EXPECT_EQ(texture->pixelAt(5, 2), (Color4B{5, 2, 0, 255}));  // rows from the top
    EXPECT_EQ(texture->getPath(), full);
    // The relative and the absolute name are one texture.
    EXPECT_EQ(TextureCache::shared().addImage(full), texture);
    EXPECT_EQ(TextureCache::shared().getTextureForKey(full), texture);
    EXPECT_EQ(TextureCache::shared().getTextureCount(), 1u);
    TextureCache::shared().removeTextureForKey("a.png");
    EXPECT_EQ(TextureCache::shared().getTextureForKey(full), nullptr);
}

// Sheets on a shared atlas page are links to the page's file: all their names are one texture,
// loaded once, and it stays while any name still holds it.
TEST_F(TextureTest, NamesLinkedToOneFileShareItsTexture) {
    const std::string page = writePng("page.png", 4, 4);
    const std::filesystem::path folder = std::filesystem::path(page).parent_path();
    std::filesystem::create_directories(folder / "sheets");
    std::filesystem::create_symlink("../page.png", folder / "sheets" / "a.png");
    std::filesystem::create_symlink("page.png", folder / "b.png");
    Texture2D* a = TextureCache::shared().addImage("sheets/a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TextureCache::shared().addImage("b.png"), a);
    EXPECT_EQ(TextureCache::shared().addImage("page.png"), a);
    // A file of the same pixels that is not linked is a texture of its own.
    writePng("copy.png", 4, 4);
    EXPECT_NE(TextureCache::shared().addImage("copy.png"), a);

    TextureCache::shared().removeTextureForKey("sheets/a.png");
    EXPECT_EQ(TextureCache::shared().getTextureForKey("sheets/a.png"), nullptr);
    EXPECT_EQ(TextureCache::shared().getTextureForKey("b.png"), a);
    EXPECT_EQ(TextureCache::shared().addImage("sheets/a.png"), a) << "the page is still loaded for b.png";
    // Once no name holds it, a link loads the file anew.
    for (const char* name : {"sheets/a.png", "b.png", "page.png"}) {
        TextureCache::shared().removeTextureForKey(name);
    }
    Texture2D* again = TextureCache::shared().addImage("b.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TextureCache::shared().getTextureForKey("page.png"), nullptr);
    EXPECT_EQ(TextureCache::shared().addImage("page.png"), again);
}

TEST_F(TextureTest, MissingFileIsNoneWithoutLogAndUndecodableFileIsNoneWithLog) {
    EXPECT_EQ(TextureCache::shared().addImage("none.png"), nullptr);
    EXPECT_EQ(TextureCache::shared().addImage(""), nullptr);
    EXPECT_TRUE(Log::history().empty());

    const struct {
        const char* name;
        std::string bytes;
    } broken[] = {
        {"text.png", "not a picture"}, {"empty.png", ""}, {"cut.png", std::string("\x89PNG\r\n\x1a\n", 8)}};
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        Log::clearHistory();
        const std::string full = writeText(c.name, c.bytes);
        EXPECT_EQ(TextureCache::shared().addImage(c.name), nullptr);
        EXPECT_TRUE(Log::contains("TextureCache: cannot decode " + full));
    }
    EXPECT_EQ(TextureCache::shared().getTextureCount(), 0u);
}

TEST_F(TextureTest, PicturesUpToTheSideLimitDecodeAndLargerOnesAreRefusedUndecoded) {
    struct Case {
        int width;
        int height;
        bool decodes;
    };
    const Case cases[] = {
        {Image::kMaxSide, 1, true},
        {1, Image::kMaxSide, true},
        {Image::kMaxSide + 1, 1, false},
        {1, Image::kMaxSide + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string full = writePng("side.png", c.width, c.height);
        Image image;
        EXPECT_EQ(image.initWithImageFile(full), c.decodes);
        EXPECT_EQ(image.getWidth(), c.decodes ? c.width : 0);
        EXPECT_EQ(image.getData().size(), c.decodes ? std::size_t{4} * c.width * c.height : 0u);
        EXPECT_EQ(image.getError().find("pixels a side") != std::string::npos, !c.decodes);
    }
    // A header chunk alone that claims a picture of 16000 x 16000 (1 GB of pixels) is refused as it is.
    const std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x3e\x80\0\0\x3e\x80\x08\x06\0\0\0\0\0\0\0",
                             33);
    Image huge;
    EXPECT_FALSE(huge.initWithImageData(reinterpret_cast<const std::uint8_t*>(header.data()), header.size()));
    EXPECT_NE(huge.getError().find("pixels a side"), std::string::npos) << huge.getError();
}

TEST(ImageTest, OnlyPngIsDecoded) {
    // 32 bytes of an uncompressed TGA header claiming 6672 x 4112 pixels, which the decoder would
    // fill for seconds; and a PNG signature with one byte changed.
    const std::string tga(
        "\0\0\x02\x0a\0\0\x02\xfc\x0a\0\0\x10\x10\x1a\x10\x10\x10\xcf\x10\0\x10\x10\x1a\x10"
        "\x10\x10\xcf\x10\x10\x10\x10\x10",
        32);
    const std::string almostPng("\x89PNG\r\n\x1a\x0b\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 29);
    for (const std::string& bytes : {tga, almostPng}) {
        Image image;
        EXPECT_FALSE(
            image.initWithImageData(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(image.getError(), "not a PNG");
        EXPECT_TRUE(image.getData().empty());
    }
}

TEST(Texture2DTest, RejectsPixelsThatDoNotFillTheSize) {
    EXPECT_EQ(Texture2D::createWithData(std::vector<std::uint8_t>(15), 2, 2), nullptr);
    EXPECT_EQ(Texture2D::createWithData({}, 0, 0), nullptr);
    EXPECT_NE(Texture2D::createWithData(std::vector<std::uint8_t>(16), 2, 2), nullptr);
    // 65536 x 16384 pixels take 4 GiB: counted in a 32-bit size_t, no pixels at all would fill them.
    EXPECT_EQ(Texture2D::createWithData({}, 65536, 16384), nullptr);
}

TEST(ImageTest, AChunkStatedLongerThanTheRestOfTheFileIsRefusedBeforeDecoding) {
    // A 1 x 1 picture whose data chunk states 2 GB, of which the file holds 4 bytes; the decoder
    // would reserve the 2 GB first.
    const std::string header(
        "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89", 33);
    struct Case {
        const char* name;
        std::string dataChunk;
    };
    const Case cases[] = {
        {"2 GB stated", std::string("\x7f\xff\xff\xf0IDATabcd", 12)},
        {"one byte more than there is", std::string("\0\0\0\x05IDATabcd\0\0\0\0", 16)},
        {"no room for the checksum", std::string("\0\0\0\x04IDATabcd\0\0\0", 15)},
        // The length and type of a chunk in the last bytes, with not even its checksum after them.
        {"a chunk header at the very end",
         std::string("\0\0\0\x04IDATabcd\0\0\0\0", 16) + std::string("\x49\0\0\x14IDAT", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = header + c.dataChunk;
        Image image;
        EXPECT_FALSE(
            image.initWithImageData(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(image.getError(), "a chunk runs past the end of the file");
    }
}

}  // namespace
}  // namespace qm::test
