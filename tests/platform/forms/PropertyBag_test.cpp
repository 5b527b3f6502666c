/*
 * Checks which writes the property bag keeps, how it matches names and what a read gives back when
 * there is no entry.
 */
#include "PropertyBag.h"

#include <gtest/gtest.h>

TEST(PropertyBag, NamesAreCaseBlindAndDefaultsAreNotStored) {
    vb::PropertyBag bolsa;
    bolsa.WriteProperty(QStringLiteral("consultarVisible"), true);
    // The value equals its default, so nothing is stored: the read below, which passes 600 as its
    // own default, gets 600 and not 520.
    bolsa.WriteProperty(QStringLiteral("ItemHeight"), vb::Variant::Single(520), vb::Variant::Single(520));
    bolsa.WriteProperty(QStringLiteral("IconPx"), vb::Variant::Integer(42), vb::Variant::Integer(32));
    bolsa.WriteProperty(QStringLiteral("Texto"), QStringLiteral("a"), vb::Variant::Integer(3));  // no compare
    EXPECT_EQ(bolsa.Names(), QStringList({"consultarVisible", "IconPx", "Texto"}));
    EXPECT_TRUE(bolsa.ReadProperty(QStringLiteral("ConsultarVisible"), false).toBool());
    EXPECT_EQ(bolsa.ReadProperty(QStringLiteral("itemheight"), vb::Variant::Single(600)).toSingle(), 600.0f);
    // Writing again replaces the entry; writing the default removes it.
    bolsa.WriteProperty(QStringLiteral("ICONPX"), vb::Variant::Integer(24), vb::Variant::Integer(32));
    EXPECT_EQ(bolsa.ReadProperty(QStringLiteral("IconPx")).toInteger(), 24);
    bolsa.WriteProperty(QStringLiteral("IconPx"), vb::Variant::Integer(32), vb::Variant::Integer(32));
    EXPECT_FALSE(bolsa.Contains(QStringLiteral("iconpx")));
    // With no entry and no default given, the read yields an empty value and raises no error.
    EXPECT_TRUE(bolsa.ReadProperty(QStringLiteral("Nada")).isEmpty());
}
