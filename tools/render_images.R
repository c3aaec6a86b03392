# Renders the example images shown in the README into the folder given as
# the first argument. man/figures/hillshade.png, the picture in
# ?surface_normals, is the hillshade.png this writes.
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
message("Wrote ", paste(list.files(out, full.names = TRUE), collapse = ", "))
