# Installs the R packages a build or test run needs and that are missing,
# into the project-local library given as the first argument.
args <- commandArgs(trailingOnly = TRUE)
lib <- args[1]
pkgs <- args[-1]
dir.create(lib, showWarnings = FALSE, recursive = TRUE)
.libPaths(c(lib, .libPaths()))
missing <- pkgs[!vapply(pkgs, requireNamespace, logical(1), quietly = TRUE)]
if (length(missing)) {
  message("Installing ", paste(missing, collapse = ", "), " into ", lib)
  install.packages(missing, lib = lib, quiet = TRUE)
  still <- missing[!vapply(missing, requireNamespace, logical(1), quietly = TRUE)]
  if (length(still)) stop("Could not install: ", paste(still, collapse = ", "))
}
