// The Help menu's links and the About box: the URLs with their version tags, and that every
// clickable part of the box reaches the desktop's URL handler (a catcher installed here, so
// no browser ever opens) and leaves the box open.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "shell/about_dialog.h"
#include "shell/clickable_label.h"
#include "shell/modal_driver.h"
#include "shell/splash_screen.h"
#include "shell/url_catcher.h"
#include "shell/web_links.h"

namespace tarnwick::test {

namespace {

const QString kHome = QStringLiteral("http://www.tarnwick.example/?VER=QX261");

TEST(WebLinks, EachLinkCarriesItsPathAndVersionTag) {
    struct Case {
        WebLink link;
        const char* url;
    };
    const Case cases[] = {
        {WebLink::HomePage, "http://www.tarnwick.example/?VER=QX261"},
        {WebLink::UserManual, "http://www.tarnwick.example/redir.asp?LOC=manual&VER=QX26"},
        {WebLink::HearAbout, "http://www.tarnwick.example/maze.ram?VER=QX261"},
    };
    UrlCatcher catcher;
    for (const Case& c : cases) {
        EXPECT_EQ(WebLinkUrl(c.link).toString(), QString::fromLatin1(c.url));
        OpenWebLink(c.link);
        ASSERT_FALSE(catcher.opened.isEmpty());
        EXPECT_EQ(catcher.opened.last().toString(QUrl::FullyEncoded), QString::fromLatin1(c.url));
    }
    EXPECT_EQ(catcher.opened.size(), 3);
    // The host is a parameter, for when the vendor server becomes a setting.
    EXPECT_EQ(WebLinkUrl(WebLink::UserManual, QStringLiteral("127.0.0.1:8080")).toString(),
              QStringLiteral("http://127.0.0.1:8080/redir.asp?LOC=manual&VER=QX26"));
}

TEST(AboutBox, TitleTextsAndPicture) {
    AboutDialog box(SplashPicture());
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About tarnwick"));
    EXPECT_EQ(box.VersionLine()->text(), QStringLiteral("Tarnwick Version 2.61"));
    EXPECT_FALSE(box.SecondLine()->text().isEmpty());
    EXPECT_EQ(box.AddressLine()->text(), QStringLiteral("WWW.TARNWICK.EXAMPLE"));
    EXPECT_EQ(box.Picture()->size(), QSize(400, 400));
}

TEST(AboutBox, EveryPartOpensTheHomePageAndTheBoxStaysOpen) {
    UrlCatcher catcher;
    AboutDialog box(QPixmap(40, 40));  // the default host
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QSignalSpy finished(&box, &QDialog::finished);
    int expected = 0;
    for (ClickableLabel* part :
         {box.Picture(), box.VersionLine(), box.SecondLine(), box.AddressLine()}) {
        QTest::mouseClick(part, Qt::LeftButton);
        ++expected;
        ASSERT_EQ(catcher.opened.size(), expected);
        EXPECT_EQ(catcher.opened.last().toString(), kHome);
        EXPECT_TRUE(box.isVisible());
    }
    // A right click or a press released off the label is no click.
    QTest::mouseClick(box.VersionLine(), Qt::RightButton);
    QTest::mousePress(box.VersionLine(), Qt::LeftButton);
    QTest::mouseRelease(box.VersionLine(), Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(catcher.opened.size(), expected);
    EXPECT_TRUE(finished.isEmpty());

    QTest::mouseClick(box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(finished.size(), 1);
}

TEST(AboutBox, ShownModallyUntilOk) {
    UrlCatcher catcher;
    ModalDriver driver;
    driver.Then<AboutDialog>([](AboutDialog* box) {
        QTest::mouseClick(box->VersionLine(), Qt::LeftButton);
        EXPECT_TRUE(box->isVisible());
        QTest::keyClick(box, Qt::Key_Return);
    });
    ShowAboutBox(nullptr);
    EXPECT_TRUE(driver.Done());
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first().toString(), kHome);
}

}  // namespace
}  // namespace tarnwick::test
