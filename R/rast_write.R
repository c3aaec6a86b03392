# Writing a terra raster block by block, for noise_rast() and
# noise_spatraster(), with bounded memory.

# A block of rows holds fewer noise evaluations (values times octaves)
# than block_work, so few that the engine shows no progress bar of its own
# for it and the bar over the whole raster is the only one; and at most
# block_values values (8 MB), so that the blocks R's collector has yet to
# reclaim take little memory.
block_work <- 2^22
block_values <- 2^20

# The rows in a block of a raster whose rows hold `row_values` values, of
# `octaves` evaluations each: at least one.
block_rows <- function(row_values, octaves = 1L) {
  max(1, min(floor((block_work - 1) / (row_values * octaves)), floor(block_values / row_values)))
}

# GDAL's block cache while a raster is written, in MB. It keeps written
# blocks until it is full, and its default is 5% of the memory. Closing
# the file compresses and writes what it holds, even when an interrupt
# abandons the file: 64 MB took most of a second, 16 MB a fifth, and the
# whole write takes as long either way.
write_cache <- 16

# Where a raster is written: `filename`, checked and made absolute, and
# `partial`, the name in the same folder that it is written under until it
# is complete, with the same extension so that terra picks the same
# format. Both "" when terra is to decide.
rast_target <- function(filename, overwrite, call) {
  if (!(is.character(filename) && length(filename) == 1L && !is.na(filename))) {
    abort('{.arg filename} must be one string: the file to write, or "".', call)
  }
  overwrite <- check_flag(overwrite, "overwrite", call)
  if (!nzchar(filename)) return(list(filename = "", partial = ""))
  folder <- normalizePath(dirname(path.expand(filename)), mustWork = FALSE)
  base <- basename(filename)
  filename <- file.path(folder, base)
  check_writable_path(filename, "filename", call)
  if (file.exists(filename) && !overwrite) {
    abort(c("{.file {filename}} exists.", i = "Give {.code overwrite = TRUE} to replace it."),
      call)
  }
  ext <- regmatches(base, regexpr("\\.[[:alnum:]]+$", base))
  stem <- substring(base, 1L, nchar(base) - nchar(ext))
  # tempfile() draws its random part without R's random stream.
  partial <- paste0(stem, ".", basename(tempfile("partial-")))
  list(filename = filename, folder = folder, stem = stem, partial_stem = partial,
    partial = file.path(folder, paste0(partial, ext)))
}

# Writes `out`, a raster without values, block by block, to `target`
# from rast_target() with terra's write options `wopt`: `values(first, n)`
# gives rows `first` to `first + n - 1`, counted from the top, as one
# vector, layer after layer, `rows` at a time; or it starts computing them
# (sample_grid_start()) and gives the pending evaluation, which is
# collected after the block before it has been handed to terra, so that
# the two overlap. `copies` is the number of copies of the cells terra is
# to allow for when it decides whether a raster without a file fits in
# memory. Returns the raster written. On an error or an interrupt, what
# was written is removed.
write_blocks <- function(out, target, wopt, rows, values, call, copies = 4) {
  cache <- terra::gdalCache()
  if (cache > write_cache) {
    terra::gdalCache(write_cache)
    on.exit(terra::gdalCache(cache), add = TRUE)
  }
  # The package's own bar follows the blocks; terra's would follow its own.
  if (is.null(wopt[["progress"]])) wopt[["progress"]] <- 0
  wopt <- with_gdal_threads(wopt, target)
  started <- FALSE
  on.exit(if (started) abandon(out, target), add = TRUE)
  # A block still being computed is stopped before anything it reads goes.
  pending <- NULL
  on.exit(if (is_pending(pending)) sample_grid_stop(pending), add = TRUE, after = FALSE)
  tryCatch(
    terra::writeStart(out, target$partial, overwrite = TRUE, n = copies, wopt = wopt),
    error = function(e) {
      # terra may have made the file before it failed.
      unlink(partial_files(target))
      abort(c("Could not start writing the raster.", x = conditionMessage(e)), call)
    })
  started <- TRUE
  # Without a file name, terra writes to memory or to a temporary file.
  if (!nzchar(target$partial)) target$temporary <- terra::sources(out)
  total <- terra::nrow(out)
  firsts <- seq(1, total, by = rows)
  counts <- pmin(rows, total - firsts + 1)
  bar <- if (progress_wanted()) cli::cli_progress_bar("Noise", total = total)
  pending <- values(firsts[1], counts[1])
  # Blocks given as they are come one at a time, to hold just one.
  ahead <- is_pending(pending)
  for (k in seq_along(firsts)) {
    block <- collected(pending)
    pending <- NULL
    last <- k == length(firsts)
    if (ahead && !last) pending <- values(firsts[k + 1], counts[k + 1])
    write_rows(out, block, firsts[k], counts[k])
    # The block is garbage now. R would let such garbage pile up in
    # proportion to what the session holds, a grid as large as the raster
    # in noise_spatraster(); a minor collection, which costs little, frees
    # it at once.
    rm(block)
    gc(full = FALSE)
    if (!ahead && !last) pending <- values(firsts[k + 1], counts[k + 1])
    if (!is.null(bar)) cli::cli_progress_update(set = firsts[k] + counts[k] - 1, id = bar)
  }
  result <- terra::writeStop(out)
  if (nzchar(target$partial)) {
    rename_partial(target, call)
    result <- terra::rast(target$filename)
  }
  started <- FALSE
  result
}

is_pending <- function(x) typeof(x) == "externalptr"

# A block's values: as they are, or collected from their pending
# evaluation, as a plain vector.
collected <- function(block) {
  if (!is_pending(block)) return(block)
  values <- sample_grid_collect(block)
  dim(values) <- NULL
  values
}

# terra's write options with GDAL's NUM_THREADS set to noise_threads() for
# a GeoTIFF whose creation options the user left to terra: the compression
# (LZW, terra's default) then runs on as many threads as the noise, in the
# background of the writes, and gives the same file. BIGTIFF=IF_SAFER
# writes a raster whose cells could pass 4 GB as a BigTIFF, where a classic
# TIFF would fail part way (and terra can crash closing it); smaller files
# are as before.
with_gdal_threads <- function(wopt, target) {
  if (!is.null(wopt[["gdal"]])) return(wopt)
  type <- wopt[["filetype"]]
  geotiff <- if (is.null(type)) {
    !nzchar(target$filename) || grepl("\\.tiff?$", target$filename, ignore.case = TRUE)
  } else {
    identical(type, "GTiff")
  }
  if (geotiff) wopt[["gdal"]] <- c(paste0("NUM_THREADS=", noise_threads()), "BIGTIFF=IF_SAFER")
  wopt
}

# Writes a block of rows. An interrupt that terra sees while writing, it
# turns into an error of its own; it goes on as the interrupt it is.
write_rows <- function(out, block, first, n) {
  force(block)
  tryCatch(terra::writeValues(out, block, first, n), error = function(e) {
    if (grepl("interrupted", conditionMessage(e), fixed = TRUE)) rlang::interrupt()
    stop(e)
  })
}

# The files made under a target's partial name: the file itself and any
# its format writes beside it.
partial_files <- function(target) {
  if (!nzchar(target$partial)) return(character())
  made <- list.files(target$folder, all.files = TRUE)
  made <- made[made == target$partial_stem | startsWith(made, paste0(target$partial_stem, "."))]
  file.path(target$folder, made)
}

# Gives the partial files their final names, replacing what they replace;
# statistics GDAL kept beside a replaced file would describe the old one.
rename_partial <- function(target, call) {
  made <- partial_files(target)
  final <- file.path(target$folder,
    paste0(target$stem, substring(basename(made), nchar(target$partial_stem) + 1L)))
  unlink(paste0(target$filename, ".aux.xml"))
  if (!all(file.rename(made, final))) {
    abort("Could not rename the raster written to {.file {target$filename}}.", call)
  }
}

# Ends an unfinished write: closes the file, and removes what was written.
abandon <- function(out, target) {
  try(terra::writeStop(out), silent = TRUE)
  unlink(c(partial_files(target), target$temporary))
}
