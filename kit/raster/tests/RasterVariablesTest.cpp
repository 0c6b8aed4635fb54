// The raster variables of a drawing: made on request under their dictionary name, and kept by the
// DXF writer and reader.
#include "kit/db/Database.h"
#include "kit/db/RasterVariables.h"
#include "kit/dxf/DxfReader.h"
#include "kit/dxf/DxfWriter.h"

#include <gtest/gtest.h>

namespace {

TEST(RasterVariablesTest, MadeOnRequestAndKeptThroughDxf)
{
    auto db = kit::Database::createDefault();
    EXPECT_EQ(db->rasterVariables(), nullptr);
    kit::RasterVariables* made = db->rasterVariables(true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(db->rasterVariables(true), made);
    EXPECT_EQ(made->imageFrame, 1);
    made->imageFrame = 0;
    made->imageQuality = 1;
    made->units = 1;
    for (auto format : {kit::DxfWriter::Format::Ascii, kit::DxfWriter::Format::Binary}) {
        kit::Error error;
        const auto read = kit::DxfReader::readBytes(kit::DxfWriter::write(*db, format), &error);
        ASSERT_TRUE(read) << error.description.toStdString();
        const kit::RasterVariables* variables = read->rasterVariables();
        ASSERT_NE(variables, nullptr);
        EXPECT_EQ(variables->imageFrame, 0);
        EXPECT_EQ(variables->imageQuality, 1);
        EXPECT_EQ(variables->units, 1);
    }
}

} // namespace
