# What the OpenGL ES renderer (src/platform/backend/gl/, built into each window backend's library) needs beyond the window
# backend: FreeType for the font atlas (packages: scripts/packages/gl.txt). The window backend's fragment compiles
# these sources and links FreeType; the renderer draws only engine types, so it links nothing above the platform layer.
find_package(Freetype REQUIRED)
