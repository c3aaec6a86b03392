# Renders the example images shown in the README into the folder given as
# the first argument. man/figures/hillshade.png, the picture in
# ?surface_normals, is the hillshade.png this writes. The planet needs
# terra, with PROJ, for its view from space.
library(nimbrel2)
out <- commandArgs(trailingOnly = TRUE)[1]
dir.create(out, showWarnings = FALSE)

save_png <- function(m, file) {
  png(file.path(out, file), width = ncol(m), height = nrow(m), type = "cairo")
  par(mar = c(0, 0, 0, 0))
  image(t(m)[, nrow(m):1], col = grey.colors(256, 0, 1), axes = FALSE, useRaster = TRUE)
  dev.off()
}

fast <- noise_grid(c(256, 256), frequency = 0.03, type = "fast", seed = 1)
smooth <- noise_grid(c(256, 256), frequency = 0.03, type = "smooth", seed = 1)
slice <- noise_grid(c(256, 256, 3), frequency = 0.03, type = "smooth", seed = 2)[, , 2]

# Terrain lit from the north-west, 45 degrees up, by its exact slopes.
terrain <- surface_normals(c(256, 256), 0.01, "smooth", seed = 2, octaves = 5, gain = 0.4,
  zscale = 0.035)
sun <- c(azimuth = 315, elevation = 45) * pi / 180
hillshade <- sin(sun[2]) * cos(terrain$slope) +
  cos(sun[2]) * sin(terrain$slope) * cos(sun[1] - terrain$aspect)

save_png(fast, "fast-2d.png")
save_png(smooth, "smooth-2d.png")
save_png(slice, "smooth-3d-slice.png")
# x east, y north, as image() shows a matrix
save_png(t(pmax(hillshade, 0))[256:1, ], "hillshade.png")
# A planet: noise on the sphere over a whole-globe raster of half a degree,
# features some 4000 km across, coloured by height and lit by its exact
# slope and aspect; then the same globe seen from space over the date
# line, which shows no seam, and the north pole, which is not pinched.
planet <- function() {
  globe <- terra::rast(ncols = 720, nrows = 360)
  # 6 km of relief per unit of noise, exaggerated 60 times for the shading
  relief <- 6000 * 60
  terrain <- noise_rast(globe, 1 / 4e6, "smooth", seed = 4, octaves = 8, sphere = TRUE,
    layers = c("height", "slope", "aspect"), relief = relief)
  lit <- terra::shade(terrain$slope, terrain$aspect, angle = 40, direction = 315)
  shade <- pmax(0, terra::values(lit, mat = FALSE))
  level <- terra::values(terrain$height, mat = FALSE) / relief - 0.04
  at <- c(-0.8, -0.3, -0.05, 0, 0.02, 0.12, 0.25, 0.4, 0.6)
  ramp <- col2rgb(c("#0b2545", "#13315c", "#3e7cb1", "#8ecae6", "#4f772d", "#90a955", "#bc8a5f",
    "#8b5e34", "#f5f3f4"))
  light <- ifelse(level > 0, 0.35 + 0.9 * shade, 0.85 + 0.25 * shade)
  colour <- terra::rast(globe, nlyrs = 3)
  terra::values(colour) <- vapply(1:3, function(k) {
    pmin(255, approx(at, ramp[k, ], pmin(pmax(level, -0.8), 0.6))$y * light)
  }, numeric(length(level)))
  png(file.path(out, "planet.png"), width = 720, height = 360, type = "cairo")
  terra::plotRGB(colour, maxcell = Inf, mar = 0)
  dev.off()
  seen <- terra::project(colour, "+proj=ortho +lat_0=40 +lon_0=180", method = "bilinear",
    res = 20000)
  png(file.path(out, "planet-ortho.png"), width = 480, height = 480, type = "cairo", bg = "black")
  terra::plotRGB(seen, maxcell = Inf, mar = 0)
  dev.off()
}
if (requireNamespace("terra", quietly = TRUE)) planet()
message("Wrote ", paste(list.files(out, full.names = TRUE), collapse = ", "))
