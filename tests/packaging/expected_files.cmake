# Every file an install holds, relative to its prefix, sorted.
set(expected_files
    bin/Velmora
    share/applications/${APP_ID}.desktop
    share/doc/velmora/changelog.gz
    share/doc/velmora/copyright
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/man/man1/Velmora.1.gz
    share/metainfo/${APP_ID}.metainfo.xml
)
