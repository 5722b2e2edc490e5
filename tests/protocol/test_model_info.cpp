#include "protocol/uCorvaneBrisalClassesInfo.h"

#include <gtest/gtest.h>

TEST(ModelInfo, FreshAndResetKeepModelTypeAndEquipmentId)
{
    TListInfo info;
    EXPECT_EQ(info.Product.Info.ModelType, 0);
    EXPECT_TRUE(info.Equipment.Info.EquipmentId.isEmpty());
    EXPECT_FALSE(info.Settings.Info.CanRestore);

    info.Settings.Info.CanRestore = true;
    TInfoVersionInfo& v = info.Version.Info;
    v.Cpu = "1";
    v.Dsp = "2";
    v.Fpga = "3";
    v.Hw = "4";
    v.Slot1 = "5";
    v.Slot2 = "6";
    TInfoVendorInfoX& vendor = info.Vendor.Info;
    vendor.Name = "n";
    vendor.Location = "l";
    vendor.Telephone = "t";
    vendor.Fax = "f";
    vendor.Website = "w";
    info.Product.Info.Name = "CORVANE_TALUM2";
    info.Product.Info.ModelType = 6;
    info.Equipment.Info.EquipmentId = "0011223344AA";

    info.Reset();
    EXPECT_FALSE(info.Settings.Info.CanRestore);
    for (const QString* text : {&v.Cpu, &v.Dsp, &v.Fpga, &v.Hw, &v.Slot1, &v.Slot2, &vendor.Name, &vendor.Location,
                                &vendor.Telephone, &vendor.Fax, &vendor.Website, &info.Product.Info.Name})
        EXPECT_TRUE(text->isEmpty());
    EXPECT_EQ(info.Product.Info.ModelType, 6);
    EXPECT_EQ(info.Equipment.Info.EquipmentId, QString("0011223344AA"));
}

TEST(ModelInfo, SocketList)
{
    TSocketInfoList list;
    TSocketInfo none = list.GetItem(0);
    EXPECT_TRUE(none.Value.isEmpty() && none.LocalAddress.isEmpty() && none.RemoteAddress.isEmpty());

    list.AddSocket("1", "10.0.0.2:4422", "10.0.0.9:50000");
    list.AddSocket("2", "", "");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItem(0).RemoteAddress, QString("10.0.0.9:50000"));
    EXPECT_TRUE(list.GetItem(-1).Value.isEmpty());
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}
