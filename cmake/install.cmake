# Installed like a distribution's games: programs in games/, their media in share/games/asobako.
set(TK_PACKAGE_NAME asobako)
set(TK_GAMES_DIR games)
set(TK_MEDIA_INSTALL_DIR share/games/${TK_PACKAGE_NAME}/media)

# The programs find the installed media from their own folder, so a moved prefix still works.
file(RELATIVE_PATH tk_media_from_games /prefix/${TK_GAMES_DIR} /prefix/${TK_MEDIA_INSTALL_DIR})
target_compile_definitions(tk_platform PRIVATE TK_INSTALLED_MEDIA_FOLDER="${tk_media_from_games}")
