// Importing this folder applies the stylesheet.
import "./app.css";
