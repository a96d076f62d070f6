console.log("maintenance");
