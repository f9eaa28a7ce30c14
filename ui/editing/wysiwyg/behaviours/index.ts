export { linkOpening, imageInsertion } from "./plugins";
export { writingMode, setWritingMode } from "./writingMode";
